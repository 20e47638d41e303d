#!/usr/bin/env bash
# Figures of a reference-like boot on the emulated board: the demo kernel
# padded to the reference kernel's 15,927,509 bytes, payload at the payload
# tool's defaults. Prints the MIPS instructions per phase, the decode's
# instructions per output byte, the image's code-plus-strings size and the
# deepest stack use.
#   boot_figures.sh [WORK_DIR]     default build/bench; host tools from build/host
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${1:-$root/build/bench}/boot
host=${HOST_BUILD:-$root/build/host}
kernel_size=15927509
mkdir -p "$work"

kernel=$work/kernel.bin
payload=$work/kernel.lzma
if [[ ! -f $payload ]]; then
    make -C "$root" --no-print-directory -s "$root/build/demo_kernel.bin"
    "$host/tools/pad_kernel" "$root/build/demo_kernel.bin" $kernel_size "$kernel"
    "$host/tools/payload_tool" "$kernel" "$payload"
fi
image=$work/image
make -C "$root" --no-print-directory -s BUILD="$image" PAYLOAD="$payload" > "$work/build.log"
"$host/tools/board_emulator" --count --symbols "$image/loader.linked.elf" \
    --expect-kernel "$kernel" --dump-ram "$work/ram.bin" --console /dev/null \
    "$image/loader.elf" 2> "$work/counts.log" || true
grep -q '^hand-off:' "$work/counts.log" || { cat "$work/counts.log"; exit 1; }

python3 - "$image/loader.linked.elf" "$work/counts.log" "$work/ram.bin" $kernel_size <<'PY'
import subprocess, sys
elf, counts_log, ram_path, kernel_size = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
symbols = {}
for line in subprocess.run(["mips-linux-gnu-nm", elf], capture_output=True, text=True).stdout.splitlines():
    value, _, name = line.split()
    symbols[name] = int(value, 16) & 0xFFFFFFFF
counts = {}
for line in open(counts_log):
    fields = line.split()
    if fields[:1] == ["count:"]:
        counts[fields[1]] = int(fields[2])
print(f"boot: {kernel_size} byte kernel, MIPS instructions from entry to hand-off: "
      f"startup {counts['startup']:,}, decode {counts['decode']:,}, rest {counts['rest']:,}, "
      f"total {counts['total']:,}")
print(f"boot: decode {counts['decode'] / kernel_size:.2f} instructions per output byte")
print(f"boot: code and strings {symbols['payload_start'] - 0x81800000} bytes (budget 5644)")
# The stack lies between loader_state and the stack top, filled by the
# board before loading: the lowest changed byte is the deepest use.
ram = open(ram_path, "rb").read()
bottom = (symbols["global_block_end"]) & 0x1FFFFFFF
top = symbols["stack_top"] & 0x1FFFFFFF
stack = ram[bottom:top]
depth = next((top - bottom - i for i, byte in enumerate(stack) if byte != 0xA5), 0)
print(f"boot: deepest stack use {depth} bytes")
PY
