#!/usr/bin/env bash
# Decoder benchmark on a fixed corpus: native output rate of the loader's
# decoder and of liblzma, x86-64 instructions per output byte (callgrind),
# and MIPS instructions per output byte on the emulated board.
#   run_bench.sh [BUILD_DIR]     default build/bench; host tools from build/host
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$root/build/bench}
host=${HOST_BUILD:-$root/build/host}
corpus_size=16000000
corpus_sha256=c5e92c6ac0a1bf0b31050e40a99c8477fb0b56b8e7f41a7b9738382d112a5554
mkdir -p "$work"

# The corpus: the regular files of the MIPS C library directory, then the
# cross compiler's archives, each in C-locale order, cut at 16,000,000 bytes.
corpus=$work/corpus.bin
if [[ ! -f $corpus ]]; then
    # head stops reading early: the writer's broken pipe is expected.
    (
        export LC_ALL=C
        for file in /usr/mips-linux-gnu/lib/*; do
            if [[ -f $file && ! -L $file ]]; then cat "$file"; fi
        done
        cat /usr/lib/gcc-cross/mips-linux-gnu/12/*.a
    ) 2>/dev/null | head -c $corpus_size > "$corpus.tmp" || true
    mv "$corpus.tmp" "$corpus"
fi
if [[ $(sha256sum < "$corpus" | cut -d' ' -f1) == "$corpus_sha256" ]]; then
    echo "corpus: $corpus_size bytes, sha256 as expected"
else
    echo "corpus: WARNING: sha256 differs from $corpus_sha256; figures are not comparable"
fi

# Compressed as the payload tool does by default: lc 1, lp 2, pb 2, 8 MiB
# dictionary, preset 9 extreme.
payload=$work/corpus.lzma
payload_tool=$host/tools/payload_tool
if [[ ! -f $payload || $payload -ot $corpus ]]; then
    if [[ -x $payload_tool ]]; then
        "$payload_tool" "$corpus" "$payload"
    else
        python3 - "$corpus" "$payload" <<'PY'
import lzma, sys
data = open(sys.argv[1], "rb").read()
filters = [{"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME,
            "lc": 1, "lp": 2, "pb": 2, "dict_size": 8 << 20}]
stream = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=filters)
# The header carries the real size in place of "unknown".
open(sys.argv[2], "wb").write(stream[:5] + len(data).to_bytes(8, "little") + stream[13:])
PY
    fi
fi
echo "payload: $(stat -c %s "$payload") bytes"

bench=$host/decoder_bench
cmake --build "$host" --target decoder_bench >/dev/null
"$bench" "$payload" 15

# x86-64 instructions of the decode call alone.
if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --toggle-collect=lzma_decode_to_memory "$bench" "$payload" --once 2> "$work/callgrind.log"
    instructions=$(awk '/^summary:/ { print $2 }' "$work/callgrind.out")
    awk -v n="$instructions" -v size=$corpus_size \
        'BEGIN { printf "x86-64: %d instructions in the decode, %.2f per output byte\n", n, n / size }'
fi

size_of() { mips-linux-gnu-size "$1" | awk 'NR == 2 { print $1 }'; }

# MIPS instructions retired by the decode on the emulated board, with the
# corpus as the image's payload.
emulator=$host/tools/board_emulator
image=$work/image
if [[ -x $emulator ]]; then
    make -C "$root" --no-print-directory BUILD="$image" PAYLOAD="$payload" >/dev/null
    # The board's kernel region is compared with the corpus at hand-off.
    counts=$("$emulator" --count --symbols "$image/loader.linked.elf" --expect-kernel "$corpus" \
        "$image/loader.elf" 2>&1 >/dev/null || true)
    decode=$(awk '$1 == "count:" && $2 == "decode" { print $3 }' <<< "$counts")
    if [[ -n $decode ]] && grep -q '^hand-off:' <<< "$counts"; then
        awk -v n="$decode" -v size=$corpus_size \
            'BEGIN { printf "mips32r2: %d instructions in the decode, %.2f per output byte\n", n, n / size }'
    else
        echo "mips32r2: the emulated boot did not hand off the corpus:"
        echo "$counts"
    fi
    echo "decoder target code: $(size_of "$image/target/lzma/lzma_decode.o") bytes (text + rodata)"
else
    echo "mips32r2: no board emulator at $emulator; no MIPS figure"
fi

# The whole boot of a reference-like kernel.
if [[ -x $emulator ]]; then
    bash "$root/bench/boot_figures.sh" "$work"
fi
