#!/usr/bin/env bash
# Builds the decoder fuzz target (clang, libFuzzer, ASan and UBSan) and runs
# it for SECONDS on a corpus kept in the build directory.
#   run_fuzz.sh SECONDS [BUILD_DIR]     BUILD_DIR defaults to build/fuzz
set -euo pipefail

seconds=${1:?usage: run_fuzz.sh SECONDS [BUILD_DIR]}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${2:-$root/build/fuzz}
corpus=$build/corpus
mkdir -p "$build" "$corpus"

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$root/tests/fuzz/lzma_fuzz.cpp" "$root/lzma/lzma_decode.cpp" \
    "$root/tests/host_loader_state.cpp" -o "$build/lzma_fuzz"

# Seeds: real streams of every kind of symbol, so the fuzzer starts deep
# in the decode loop rather than at its first decisions.
if [[ -z $(ls -A "$corpus") ]]; then
    python3 - "$corpus" <<'PY'
import lzma, os, random, sys
random.seed(1)
samples = [b"", b"a", b"abcabcabcabc" * 20, bytes(3000),
           bytes(random.randrange(256) for _ in range(2000)),
           b"kernel loader range decoder probability " * 60]
for i, data in enumerate(samples):
    for lc, lp, pb in ((3, 0, 2), (1, 2, 2), (0, 4, 4)):
        filters = [{"id": lzma.FILTER_LZMA1, "preset": 6, "lc": lc, "lp": lp, "pb": pb}]
        stream = lzma.compress(data, format=lzma.FORMAT_RAW, filters=filters)
        prefix = bytes([(pb * 5 + lp) * 9 + lc, len(data) & 0xFF, len(data) >> 8])
        with open(os.path.join(sys.argv[1], f"seed-{i}-{lc}{lp}{pb}"), "wb") as f:
            f.write(prefix + stream)
PY
fi

"$build/lzma_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -print_final_stats=1 "$corpus"
