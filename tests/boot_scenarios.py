#!/usr/bin/env python3
"""End-to-end boots of the whole loader on the emulated board.

Each scenario builds an image around a payload, boots it and checks the
exact bytes on the wire, the outcome and the machine state the emulator
reports. Run one scenario by name (CTest runs them side by side), or all.
"""

import argparse
import dataclasses
import lzma
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

LINK_ADDRESS = 0x81800000
LOAD_ADDRESS = 0x80060000
KERNEL_ROOM = 0x017A0000
STACK_SIZE = 8192
RAM_SIZE = 64 << 20
RAM_FILL = 0xA5
REFERENCE_KERNEL_SIZE = 15_927_509
BOOT_ARGUMENTS = (0x00000003, 0x81FE0010, 0xFFFFFFFF, 0x00000000)

EXIT_HAND_OFF, EXIT_KERNEL_END, EXIT_HALT = 0, 10, 11

BANNER = b"\n\nKestrune kernel loader for AR7XXX/AR9XXX\nKernel payload: LZMA, decoded in place\n"
DECOMPRESSING = b"Decompressing kernel... "
STARTING = b"Starting kernel at 80060000...\n\n"
HALTED = b"\nSystem halted!\n"
BOOTED = BANNER + DECOMPRESSING + b"done!\n" + STARTING
REFUSED_PROPERTIES = BANNER + b"Incorrect LZMA stream properties!\n" + HALTED
REFUSED_SIZE = BANNER + b"Incorrect kernel size in LZMA header!\n" + HALTED
DATA_ERROR = BANNER + DECOMPRESSING + b"failed, data error!\n" + HALTED

DCACHE_HIT_WRITEBACK_INVALIDATE, ICACHE_HIT_INVALIDATE = 0x15, 0x10


def wire(text):
    """What the console sends for text: a CR after every LF."""
    return text.replace(b"\n", b"\n\r")


def physical(address):
    return address & 0x1FFFFFFF


class Tools:
    root = None
    host = None
    work = None

    @classmethod
    def tool(cls, name):
        return os.path.join(cls.host, "tools", name)


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


# ---- payloads ---------------------------------------------------------------

def demo_kernel(size):
    """The demo kernel padded to size bytes with realistic filler."""
    path = os.path.join(Tools.work, f"kernel-{size}.bin")
    if not os.path.exists(path):
        run([Tools.tool("pad_kernel"), os.path.join(Tools.root, "build", "demo_kernel.bin"),
             str(size), path])
    return path


def compress(kernel_path, *options):
    out = os.path.join(Tools.work, os.path.basename(kernel_path) + "".join(options) + ".lzma")
    run([Tools.tool("payload_tool"), *options, kernel_path, out])
    with open(out, "rb") as f:
        return f.read()


def with_size(payload, size):
    return payload[:5] + struct.pack("<Q", size) + payload[13:]


def with_properties(payload, properties):
    return bytes([properties]) + payload[1:]


def with_end_marker(kernel_path, announced_size):
    """A .lzma stream with an end marker whose header announces more bytes."""
    with open(kernel_path, "rb") as f:
        data = f.read()
    filters = [{"id": lzma.FILTER_LZMA1, "lc": 1, "lp": 2, "pb": 2, "dict_size": 1 << 23}]
    stream = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=filters)
    return with_size(stream, announced_size)


def raw_kernel(size):
    """A kernel of arbitrary bytes: for the boots that stop at the hand-off."""
    path = os.path.join(Tools.work, f"raw-{size}.bin")
    with open(path, "wb") as f:
        f.write(bytes((i * 7 + 3) & 0xFF for i in range(size)))
    return path


def wide_context_payload(size):
    """lc 8, lp 4: beyond what liblzma encodes, so our stream builder makes it."""
    out = os.path.join(Tools.work, f"wide-{size}.lzma")
    kernel = raw_kernel(size)
    run([Tools.tool("wide_context_payload"), kernel, out])
    with open(out, "rb") as f:
        return f.read(), kernel


# ---- building and booting ----------------------------------------------------

@dataclasses.dataclass
class Image:
    directory: str
    symbols: dict
    flat: bytes

    @property
    def elf(self):
        return os.path.join(self.directory, "loader.elf")

    @property
    def bin(self):
        return os.path.join(self.directory, "loader.bin")


def build_image(name, payload, payload_check=True):
    """The image around payload; payload_check=False for a payload the
    loader refuses or fails on, which the build would otherwise refuse."""
    directory = os.path.join(Tools.work, "image-" + name)
    os.makedirs(directory, exist_ok=True)
    payload_path = os.path.join(directory, "input.lzma")
    with open(payload_path, "wb") as f:
        f.write(payload)
    check = [] if payload_check else ["PAYLOAD_CHECK=no"]
    run(["make", "-s", "-C", Tools.root, f"BUILD={directory}", f"HOST_BUILD={Tools.host}",
         f"PAYLOAD={payload_path}", "BUILD_HOST_TOOLS=no", *check, f"{directory}/loader.elf"])
    nm = run(["mips-linux-gnu-nm", os.path.join(directory, "loader.linked.elf")], text=True)
    symbols = {}
    for line in nm.stdout.splitlines():
        value, _, symbol = line.split()
        symbols[symbol] = int(value, 16) & 0xFFFFFFFF
    with open(os.path.join(directory, "loader.bin"), "rb") as f:
        flat = f.read()
    return Image(directory, symbols, flat)


@dataclasses.dataclass
class Boot:
    code: int
    console: bytes
    summary: str
    ram: bytes
    trace: list

    def word(self, address):
        offset = physical(address)
        return struct.unpack(">I", self.ram[offset:offset + 4])[0]

    def region(self, address, length):
        offset = physical(address)
        return self.ram[offset:offset + length]


def boot(image, name, *options, trace=False, place=None, behind=b""):
    """Boots the delivered file, or the flat image placed at place with the
    bytes behind following it there."""
    console = os.path.join(Tools.work, name + ".console")
    ram = os.path.join(Tools.work, name + ".ram")
    trace_path = os.path.join(Tools.work, name + ".trace")
    command = [Tools.tool("board_emulator"), "--console", console, "--dump-ram", ram,
               "--args", ",".join(f"0x{a:08x}" for a in BOOT_ARGUMENTS),
               "--symbols", os.path.join(image.directory, "loader.linked.elf"), *options]
    if trace:
        command += ["--trace", trace_path]
    if place is None:
        command.append(image.elf)
    else:
        flat = image.bin
        if behind:
            flat = os.path.join(Tools.work, name + ".flat")
            with open(flat, "wb") as f:
                f.write(image.flat + behind)
        command += ["--flat", "--load-address", f"0x{place:08x}", flat]
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    with open(console, "rb") as f:
        console_bytes = f.read()
    with open(ram, "rb") as f:
        ram_bytes = f.read()
    lines = []
    if trace:
        with open(trace_path) as f:
            lines = f.read().splitlines()
    for path in (console, ram, trace_path):
        if os.path.exists(path):
            os.remove(path)
    return Boot(result.returncode, console_bytes, result.stderr, ram_bytes, lines)


# ---- checks -------------------------------------------------------------------

class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def expect_bytes(actual, expected, what):
    """Equal byte strings; a difference named by its first offset."""
    if actual != expected:
        at = next((i for i, (a, b) in enumerate(zip(actual, expected)) if a != b),
                  min(len(actual), len(expected)))
        raise Failure(f"{what}: first difference at offset {at} of {len(expected)}: "
                      f"expected {expected[at:at + 8].hex()}, got {actual[at:at + 8].hex()}")


def layout(image):
    s = image.symbols
    return {
        "payload_start": s["payload_start"],
        "image_end": s["image_end"],
        "global_block_start": s["global_block_start"],
        "stack_top": s["stack_top"],
    }


def workspace_size(lc, lp):
    return (1846 + (768 << (lc + lp))) * 4


def expect_untouched_outside(boot_result, image, kernel_size, lc, lp, place=LOAD_ADDRESS):
    """Every RAM byte the loader does not own still holds the board's fill;
    the image at its load place keeps its bytes where the kernel did not
    overwrite them."""
    m = layout(image)
    image_length = len(image.flat)
    copy_length = m["global_block_start"] - LINK_ADDRESS
    owned = [
        (LOAD_ADDRESS, max(kernel_size, image_length if place == LOAD_ADDRESS else 0)),
        (LINK_ADDRESS, copy_length + 32 + STACK_SIZE + workspace_size(lc, lp)),
    ]
    ram = boot_result.ram
    cursor = 0
    for start, length in sorted((physical(a), n) for a, n in owned):
        gap = ram[cursor:start]
        expect(gap.count(RAM_FILL) == len(gap),
               f"RAM changed outside the loader's regions between {cursor:#x} and {start:#x}")
        cursor = max(cursor, start + length)
    rest = ram[cursor:]
    expect(rest.count(RAM_FILL) == len(rest), f"RAM changed above {cursor:#x}")
    if place == LOAD_ADDRESS and image_length > kernel_size:
        expect_equal(boot_result.region(LOAD_ADDRESS + kernel_size, image_length - kernel_size),
                     image.flat[kernel_size:], "image at its load place behind the kernel")


def expect_loader_state(boot_result, image, kernel_size, properties=(0, 0, 0), decoded=True):
    """Every word of loader_state: what the boot sequence set by the time it
    stopped, and zero in the rest. The decoder's set-up alone writes the
    workspace address."""
    m = layout(image)
    stream_length = m["image_end"] - m["payload_start"]
    workspace = m["stack_top"] if decoded else 0
    fields = [boot_result.word(m["global_block_start"] + 4 * i) for i in range(8)]
    expected = [stream_length - 13, m["payload_start"] + 13, *properties, workspace, kernel_size,
                LOAD_ADDRESS]
    expect_equal([f"{w:08x}" for w in fields], [f"{w:08x}" for w in expected], "loader_state")


def stack_depth(boot_result, image):
    """Bytes of the stack written, from its top: the lowest changed byte."""
    m = layout(image)
    bottom = m["global_block_start"] + 32
    stack = boot_result.region(bottom, STACK_SIZE)
    for i, byte in enumerate(stack):
        if byte != RAM_FILL:
            return STACK_SIZE - i
    return 0


def hand_off_registers(summary):
    match = re.search(r"hand-off: pc=([0-9a-f]{8}) a0=([0-9a-f]{8}) a1=([0-9a-f]{8}) "
                      r"a2=([0-9a-f]{8}) a3=([0-9a-f]{8}) t9=([0-9a-f]{8}) sp=([0-9a-f]{8})", summary)
    expect(match is not None, f"no hand-off summary in {summary!r}")
    return [int(v, 16) for v in match.groups()]


def expect_hand_off(boot_result, image):
    pc, *registers = hand_off_registers(boot_result.summary)
    expect_equal(pc, LOAD_ADDRESS, "hand-off pc")
    expect_equal(registers, [*BOOT_ARGUMENTS, LOAD_ADDRESS, layout(image)["stack_top"] - 16],
                 "a0-a3, t9 and sp at the hand-off")


DEMO_LINE = re.compile(rb"a0=([0-9a-f]{8}) a1=([0-9a-f]{8}) a2=([0-9a-f]{8}) a3=([0-9a-f]{8}) "
                       rb"t9=([0-9a-f]{8}) sp=([0-9a-f]{8}) status=([0-9a-f]{8}) "
                       rb"config=([0-9a-f]{8}) size=[0-9a-f]{8} crc=([0-9a-f]{8})")


# Start-up's CP0 Status and Config from the board's own at entry (0x00400004
# and 0x80008482).
KERNEL_STATUS, KERNEL_CONFIG = 0x10400000, 0x80008483


def expect_demo_kernel_line(kernel_output, image, kernel_path, status=KERNEL_STATUS,
                            config=KERNEL_CONFIG):
    match = DEMO_LINE.search(kernel_output)
    expect(match is not None, f"no demo kernel line in {kernel_output!r}")
    a0, a1, a2, a3, t9, sp, seen_status, seen_config, crc = (int(v, 16) for v in match.groups())
    expect_equal([a0, a1, a2, a3], list(BOOT_ARGUMENTS), "kernel's a0-a3")
    expect_equal(t9, LOAD_ADDRESS, "kernel's t9")
    expect_equal(sp, layout(image)["stack_top"] - 16, "kernel's sp")
    expect_equal(f"{seen_status:08x}", f"{status:08x}", "kernel's Status")
    expect_equal(f"{seen_config:08x}", f"{config:08x}", "kernel's Config")
    with open(kernel_path, "rb") as f:
        expect_equal(crc, zlib.crc32(f.read()), "kernel's CRC-32 of its image")


# ---- cache operations from the trace --------------------------------------------

def cache_lines(trace, begin, end):
    """The cache operations between two trace indexes, as (op, address)."""
    operations = []
    for line in trace[begin:end]:
        match = re.match(r"cache pc=[0-9a-f]{8} op=([0-9a-f]{2}) address=([0-9a-f]{8})", line)
        if match:
            operations.append((int(match.group(1), 16), int(match.group(2), 16)))
    return operations


def paired(lines):
    return [(op, line) for line in lines
            for op in (DCACHE_HIT_WRITEBACK_INVALIDATE, ICACHE_HIT_INVALIDATE)]


def console_index(trace, text):
    """Index of the trace line of the THR store that completes text."""
    sent = b""
    for i, line in enumerate(trace):
        match = re.match(r"thr pc=[0-9a-f]{8} byte=([0-9a-f]{2})", line)
        if match:
            sent += bytes([int(match.group(1), 16)])
            if sent.endswith(text):
                return i
    raise Failure(f"{text!r} never sent")


def first_console_index(trace):
    return next(i for i, line in enumerate(trace) if line.startswith("thr "))


def expect_cache_trace(boot_result, image, kernel_size, moved=True):
    trace = boot_result.trace
    first_byte = first_console_index(trace)
    syncs = [i for i, line in enumerate(trace) if line.startswith("sync ")]
    startup_operations = cache_lines(trace, 0, first_byte)
    if moved:
        lines = range(LINK_ADDRESS, layout(image)["global_block_start"], 32)
        expect_equal(startup_operations, paired(lines), "start-up's write-back of the moved image")
        last_operation = max(i for i in range(first_byte) if trace[i].startswith("cache "))
        expect(len(syncs) == 1 and last_operation < syncs[0] < first_byte,
               "one sync, after start-up's last cache operation and before the first console byte")
    else:
        expect_equal(startup_operations, [], "start-up's write-back when nothing moved")
        expect_equal(syncs, [], "syncs when nothing moved")
    done = console_index(trace, wire(b"done!\n"))
    starting = next(i for i in range(done + 1, len(trace)) if trace[i].startswith("thr "))
    last_line = (LOAD_ADDRESS + kernel_size - 1) & ~31
    expect_equal(cache_lines(trace, done, starting),
                 paired(range(LOAD_ADDRESS, last_line + 32, 32)), "write-back of the kernel")
    expect_equal(cache_lines(trace, first_byte, done), [], "cache operations during the decode")
    expect(all(i < first_byte for i in syncs), "a sync after the kernel's write-back")


def cp0_writes(trace, begin, end):
    """The mtc0 writes between two trace indexes, as (register, hex value)."""
    writes = []
    for line in trace[begin:end]:
        match = re.match(r"mtc0 pc=[0-9a-f]{8} reg=(\S+) value=([0-9a-f]{8})", line)
        if match:
            writes.append(match.groups())
    return writes


# ---- scenarios -------------------------------------------------------------------

def reference_like(name, options=(), place=None):
    kernel = demo_kernel(REFERENCE_KERNEL_SIZE)
    image = build_image(name, compress(kernel))
    handed = boot(image, name + "-hand-off", "--expect-kernel", kernel, *options, place=place)
    expect_equal(handed.code, EXIT_HAND_OFF, f"outcome ({handed.summary.strip()})")
    expect_equal(handed.console, wire(BOOTED), "console")
    expect_hand_off(handed, image)
    expect_loader_state(handed, image, REFERENCE_KERNEL_SIZE, (1, 2, 2))
    expect_untouched_outside(handed, image, REFERENCE_KERNEL_SIZE, 1, 2,
                             place=LOAD_ADDRESS if place is None else place)
    ran = boot(image, name + "-kernel", "--run-kernel", *options, place=place)
    expect_equal(ran.code, EXIT_KERNEL_END, f"outcome ({ran.summary.strip()})")
    expect(ran.console.startswith(wire(BOOTED)), "console before the kernel")
    expect_demo_kernel_line(ran.console[len(wire(BOOTED)):], image, kernel)
    return stack_depth(handed, image)


def scenario_reference():
    return reference_like("reference")


def scenario_slow_uart():
    return reference_like("slow-uart", ("--uart-busy", "5"))


def image_with_gap(name, kernel, gap):
    """An image around the kernel that leaves gap bytes between its end and
    loader_state: its payload padded behind the stream, where the decoder
    never reads."""
    payload = compress(kernel)
    image = build_image(name, payload)
    padding = (-gap - len(image.flat)) % 32
    if padding:
        image = build_image(name + "-padded", payload + b"\x5a" * padding)
    image_end = LINK_ADDRESS + len(image.flat)
    expect_equal(layout(image)["image_end"], image_end, f"{name}: image end")
    expect_equal(layout(image)["global_block_start"], image_end + gap,
                 f"{name}: loader_state at the image end rounded up to 32")
    return image


def scenario_at_link_address():
    kernel = raw_kernel(5000)
    image = image_with_gap("at-link", kernel, 31)
    result = boot(image, "at-link", "--expect-kernel", kernel, trace=True, place=LINK_ADDRESS)
    expect_equal(result.code, EXIT_HAND_OFF, f"outcome ({result.summary.strip()})")
    expect_equal(result.console, wire(BOOTED), "console")
    expect_hand_off(result, image)
    expect_cache_trace(result, image, 5000, moved=False)
    expect_bytes(result.region(layout(image)["image_end"], 31), bytes([RAM_FILL]) * 31,
                 "the gap, which nothing moved")
    expect_loader_state(result, image, 5000, (1, 2, 2))
    return stack_depth(result, image)


def scenario_image_end():
    """An image end on a cache line boundary (no gap) and one byte past one
    (a gap of 31): the copy takes the image and the gap's bytes from behind
    it at the load place, in whole lines, up to loader_state."""
    kernel = raw_kernel(5000)
    behind = bytes(range(0x80, 0xA0))
    depth = 0
    for gap in (0, 31):
        name = f"gap-{gap}"
        image = image_with_gap(name, kernel, gap)
        result = boot(image, name, "--expect-kernel", kernel, trace=True, place=LOAD_ADDRESS,
                      behind=behind)
        expect_equal(result.code, EXIT_HAND_OFF, f"{name}: outcome ({result.summary.strip()})")
        expect_equal(result.console, wire(BOOTED), f"{name}: console")
        expect_cache_trace(result, image, 5000)
        expect_bytes(result.region(LINK_ADDRESS, len(image.flat)), image.flat, f"{name}: the copy")
        expect_bytes(result.region(layout(image)["image_end"], gap), behind[:gap], f"{name}: the gap")
        expect_loader_state(result, image, 5000, (1, 2, 2))
        depth = max(depth, stack_depth(result, image))
    return depth


# Status and Config at entry, and what start-up writes into them: CU0 set,
# IE, EXL, ERL and KSU cleared; K0 = 3; every other bit kept.
CP0_CASES = [
    (0x00400004, 0x80008482, 0x10400000, 0x80008483),  # the board's own
    (0x0040FF1F, 0xAAAAAAAA, 0x1040FF00, 0xAAAAAAAB),  # BEV, IM7..IM0, KSU, ERL, EXL, IE; K0 2
    (0x10000000, 0xFFFFFFFF, 0x10000000, 0xFFFFFFFB),  # CU0 alone; K0 7 and all else set
    (0x0000FF01, 0x12345673, 0x1000FF00, 0x12345673),  # interrupts on (the board raises none)
    (0x1378FF1F, 0x00000002, 0x1378FF00, 0x00000003),  # every bit the core's Status has
]


def scenario_cp0_entry_values():
    kernel = demo_kernel(8192)
    image = build_image("cp0", compress(kernel))
    for status, config, written_status, written_config in CP0_CASES:
        name = f"cp0-{status:08x}-{config:08x}"
        result = boot(image, name, "--run-kernel", "--status", f"{status:#x}",
                      "--config", f"{config:#x}", trace=True)
        expect_equal(result.code, EXIT_KERNEL_END, f"{name}: outcome ({result.summary.strip()})")
        first_byte = first_console_index(result.trace)
        expect_equal(cp0_writes(result.trace, 0, first_byte),
                     [("watchlo", "00000000"), ("watchhi", "00000000"), ("cause", "00000000"),
                      ("status", f"{written_status:08x}"), ("config", f"{written_config:08x}"),
                      ("count", "00000000"), ("compare", "00000000")],
                     f"{name}: start-up's CP0 writes")
        # Neither the boot sequence nor the demo kernel writes CP0.
        expect_equal(cp0_writes(result.trace, first_byte, None), [], f"{name}: later CP0 writes")
        expect(result.console.startswith(wire(BOOTED)), f"{name}: console before the kernel")
        expect_demo_kernel_line(result.console[len(wire(BOOTED)):], image, kernel,
                                written_status, written_config)
    return stack_depth(result, image)


def scenario_cache_lines():
    depth = 0
    for size in (1, 32, 33, 4096 + 17):
        kernel = raw_kernel(size)
        image = build_image(f"lines-{size}", compress(kernel))
        result = boot(image, f"lines-{size}", "--expect-kernel", kernel, trace=True)
        expect_equal(result.code, EXIT_HAND_OFF, f"{size}: outcome ({result.summary.strip()})")
        expect_equal(result.console, wire(BOOTED), f"{size}: console")
        expect_cache_trace(result, image, size)
        expect_untouched_outside(result, image, size, 1, 2)
        depth = max(depth, stack_depth(result, image))
    return depth


def halted(name, payload, console, kernel_untouched=True, trace=False):
    """A boot the loader stops, its payload refused or failing."""
    image = build_image(name, payload, payload_check=False)
    result = boot(image, name, trace=trace)
    expect_equal(result.code, EXIT_HALT, f"{name}: outcome ({result.summary.strip()})")
    expect_equal(result.console, wire(console), f"{name}: console")
    if kernel_untouched:
        # The load place still holds the image, and the kernel region
        # above it the board's fill.
        expect_equal(result.region(LOAD_ADDRESS, len(image.flat)), image.flat, f"{name}: load place")
        above = result.region(LOAD_ADDRESS + len(image.flat), 1 << 20)
        expect(above.count(RAM_FILL) == len(above), f"{name}: kernel region written")
    return result, image


def scenario_refused_properties():
    good = compress(raw_kernel(3000))
    depth = 0
    for properties in (225, 255):
        result, image = halted(f"properties-{properties}", with_properties(good, properties),
                               REFUSED_PROPERTIES)
        expect_loader_state(result, image, 3000, decoded=False)
        depth = max(depth, stack_depth(result, image))
    return depth


def scenario_refused_size():
    good = compress(raw_kernel(3000))
    depth = 0
    for size in (0, KERNEL_ROOM + 1, 0xFFFFFFFF):
        result, image = halted(f"size-{size}", with_size(good, size), REFUSED_SIZE)
        # Refused after the properties are taken, before the decoder runs.
        expect_loader_state(result, image, size, (1, 2, 2), decoded=False)
        depth = max(depth, stack_depth(result, image))
    return depth


def data_error_halt(name, payload):
    result, image = halted(name, payload, DATA_ERROR, kernel_untouched=False, trace=True)
    expect_loader_state(result, image, 200_000, (1, 2, 2))
    after = cache_lines(result.trace, console_index(result.trace, b"failed, "), None)
    if after:
        raise Failure(f"{name}: {len(after)} cache operations after \"failed, \", the first at "
                      f"{after[0][1]:08x}")
    return result, image


def scenario_data_errors():
    kernel = raw_kernel(200_000)
    good = compress(kernel)
    truncated = data_error_halt("truncated", good[:len(good) // 2])
    # Dropping the last byte leaves every output byte decodable but starves
    # the final range test: complete output, still a data error.
    final_test = data_error_halt("final-test", good[:-1])
    with open(kernel, "rb") as f:
        expect_equal(final_test[0].region(LOAD_ADDRESS, 200_000), f.read(),
                     "output before the final test")
    return max(stack_depth(*truncated), stack_depth(*final_test))


def scenario_end_marker():
    kernel = raw_kernel(10_000)
    image = build_image("end-marker", with_end_marker(kernel, 12_345))
    result = boot(image, "end-marker", "--expect-kernel", kernel)
    expect_equal(result.code, EXIT_HAND_OFF, f"outcome ({result.summary.strip()})")
    expect_equal(result.console, wire(BOOTED), "console")
    # The 2,345 bytes the header announced beyond the marker stay unwritten:
    # the load place's image bytes, then the fill.
    tail = result.region(LOAD_ADDRESS + 10_000, 2_345)
    expected_tail = (image.flat[10_000:] + bytes([RAM_FILL]) * 2_345)[:2_345]
    expect_equal(tail, expected_tail, "region behind the end marker")
    return stack_depth(result, image)


def scenario_full_room():
    kernel = demo_kernel(KERNEL_ROOM)
    image = build_image("full-room", compress(kernel))
    result = boot(image, "full-room", "--run-kernel")
    expect_equal(result.code, EXIT_KERNEL_END, f"outcome ({result.summary.strip()})")
    expect(result.console.startswith(wire(BOOTED)), "console before the kernel")
    expect_demo_kernel_line(result.console[len(wire(BOOTED)):], image, kernel)
    return stack_depth(result, image)


def scenario_wide_context():
    payload, kernel = wide_context_payload(3000)
    expect_equal(payload[0], 8 + 9 * 4, "properties byte of lc 8, lp 4, pb 0")
    image = build_image("wide", payload)
    result = boot(image, "wide", "--expect-kernel", kernel)
    expect_equal(result.code, EXIT_HAND_OFF, f"outcome ({result.summary.strip()})")
    expect_equal(result.console, wire(BOOTED), "console")
    expect_loader_state(result, image, 3000, (8, 4, 0))
    top = layout(image)["stack_top"]
    size = workspace_size(8, 4)
    expect_equal(size, 12_590_296, "workspace size")
    words = struct.unpack(f">{size // 4}I", result.region(top, size))
    expect(all(31 <= w <= 2017 for w in words), "a workspace word outside 31..2017")
    expect_untouched_outside(result, image, 3000, 8, 4)
    return stack_depth(result, image)


def scenario_writeback_lines():
    """writeback_cache_range on its own: the lines from the first byte's
    through the last byte's, also for a range that starts inside a line."""
    routine = os.path.join(Tools.root, "build", "target", "boot", "writeback_cache_range.o")
    cases = [  # first byte, length, lines treated
        (0x80060000, 1, [0x80060000]),
        (0x80060000, 32, [0x80060000]),
        (0x80060000, 33, [0x80060000, 0x80060020]),
        (0x80100010, 32, [0x80100000, 0x80100020]),
        (0x8010001F, 1, [0x80100000]),
        (0x8010001F, 2, [0x80100000, 0x80100020]),
    ]
    for first, length, lines in cases:
        name = f"writeback-{first:08x}-{length}"
        driver = os.path.join(Tools.work, name + ".o")
        linked = os.path.join(Tools.work, name + ".elf")
        flat = os.path.join(Tools.work, name + ".bin")
        run(["mips-linux-gnu-gcc", "-EB", "-march=mips32r2", "-mno-abicalls", "-fno-pic", "-G0",
             f"-DFIRST={first:#x}", f"-DLENGTH={length}", "-c",
             os.path.join(Tools.root, "tests", "writeback_driver.S"), "-o", driver])
        run(["mips-linux-gnu-ld", "-EB", "-nostdlib", "-Ttext=0x80060000", "-e", "0x80060000",
             driver, routine, "-o", linked])
        run(["mips-linux-gnu-objcopy", "-O", "binary", "-j", ".text", linked, flat])
        trace = os.path.join(Tools.work, name + ".trace")
        result = subprocess.run([Tools.tool("board_emulator"), "--flat", "--trace", trace, flat],
                                capture_output=True, text=True, timeout=60)
        expect_equal(result.returncode, EXIT_HALT, f"{name}: outcome ({result.stderr.strip()})")
        with open(trace) as f:
            operations = cache_lines(f.read().splitlines(), 0, None)
        expect_equal(operations, paired(lines), f"{name}: cache operations")
    return 0


SCENARIOS = {name[len("scenario_"):].replace("_", "-"): function
             for name, function in globals().items() if name.startswith("scenario_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--host-build", required=True)
    parser.add_argument("scenarios", nargs="*", choices=list(SCENARIOS), default=[])
    arguments = parser.parse_args()
    Tools.root, Tools.host = arguments.root, arguments.host_build
    failed = 0
    with tempfile.TemporaryDirectory(prefix="boot-") as work:
        Tools.work = work
        for name in arguments.scenarios or SCENARIOS:
            try:
                depth = SCENARIOS[name]()
                expect(depth < 1024, f"stack use {depth} bytes, 1 KiB or more")
                print(f"{name}: passed (deepest stack use {depth} bytes)")
            except (Failure, subprocess.CalledProcessError) as error:
                failed += 1
                detail = getattr(error, "stderr", b"") or b""
                print(f"{name}: FAILED: {error} {detail.decode(errors='replace') if detail else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
