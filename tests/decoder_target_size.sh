#!/usr/bin/env bash
# The decoder's target code (text and rodata of its object, as the image
# build compiles it) stays within its share of the image's code budget.
#   decoder_target_size.sh ROOT BUILD_DIR
set -euo pipefail
root=$1
build=$2
budget=3400
object=$build/target/lzma/lzma_decode.o
make -C "$root" --no-print-directory BUILD="$build" "$object" >/dev/null
size=$(mips-linux-gnu-size "$object" | awk 'NR == 2 { print $1 + $2 }')
echo "decoder target code: $size bytes (budget $budget)"
[[ $size -le $budget ]]
