"""The board emulator and the demo kernel, on small hand-written stubs.

usage: emulator_test.py --emulator EXE --pad-kernel EXE --source-dir DIR [unittest args]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOLS = {}
CROSS = "mips-linux-gnu-"
ARCH_FLAGS = ["-EB", "-march=mips32r2", "-mtune=74kc", "-mno-abicalls", "-fno-pic", "-G0",
              "-msoft-float", "-mno-branch-likely"]
ARGS = (0x00000002, 0x81f00000, 0xffffffff, 0x00000000)
ARGS_OPTION = ["--args", ",".join(hex(value) for value in ARGS)]
KERNEL_ROOM = 24_772_608
RAM_SIZE = 64 << 20
# Code at `text`; what a stub puts in .link_part runs at the link address.
LAYOUT = """ENTRY(__start)
SECTIONS {{
    .text {text} : {{ *(.text) }}
    .link_part 0x81800000 : {{ *(.link_part) }}
    /DISCARD/ : {{ *(*) }}
}}
"""


class Stub:
    """An assembled stub: its ELF, its flat image and its symbols."""

    def __init__(self, work, source, defines=(), text=0x80060000):
        stubs = os.path.join(TOOLS["source_dir"], "tests", "emulator_stubs")
        name = os.path.splitext(os.path.basename(source))[0] + str(abs(hash((defines, text))))
        self.elf = os.path.join(work, name + ".elf")
        self.flat = os.path.join(work, name + ".bin")
        obj = os.path.join(work, name + ".o")
        run([CROSS + "gcc", *ARCH_FLAGS, "-I", stubs, *["-D" + d for d in defines], "-c",
             os.path.join(stubs, source), "-o", obj])
        script = os.path.join(work, name + ".ld")
        with open(script, "w") as layout:
            layout.write(LAYOUT.format(text=hex(text)))
        run([CROSS + "ld", "-EB", "-nostdlib", "--build-id=none", "--no-warn-rwx-segments",
             "-T", script, obj, "-o", self.elf])
        run([CROSS + "objcopy", "-O", "binary", "-j", ".text", self.elf, self.flat])
        self.symbols = {}
        for line in run([CROSS + "nm", self.elf]).stdout.splitlines():
            value, _, symbol = line.split()
            self.symbols[symbol] = int(value, 16) & 0xffffffff


def run(command, check=True):
    result = subprocess.run(command, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"{command} failed: {result.stderr}")
    return result


def emulate(*arguments, console=None):
    """Runs the emulator; returns (exit code, stdout bytes, stderr text)."""
    command = [TOOLS["emulator"], *arguments]
    if console:
        command[1:1] = ["--console", console]
    result = subprocess.run(command, capture_output=True, timeout=120)
    return result.returncode, result.stdout, result.stderr.decode()


class EmulatorCase(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.work = self.temporary.name

    def tearDown(self):
        self.temporary.cleanup()

    def stub(self, source, *defines, **options):
        return Stub(self.work, source, tuple(defines), **options)

    def path(self, name):
        return os.path.join(self.work, name)

    def assertOutcome(self, result, code, summary):
        self.assertEqual(result[0], code, result[2])
        self.assertIn(summary, result[2].splitlines())


class UartTest(EmulatorCase):
    def test_bytes_reach_the_console_untouched(self):
        stub = self.stub("uart_bytes.S")
        result = emulate("--flat", stub.flat)
        self.assertEqual(result[1], b"Hi\n\r\x80\xff\x00")
        self.assertOutcome(result, 11, f"halt: pc={stub.symbols['done']:08x}")

    def test_console_file(self):
        stub = self.stub("uart_bytes.S")
        result = emulate("--flat", stub.flat, console=self.path("console"))
        self.assertEqual(result[1], b"")
        with open(self.path("console"), "rb") as console:
            self.assertEqual(console.read(), b"Hi\n\r\x80\xff\x00")

    def test_unserved_accesses_are_faults_naming_the_instruction(self):
        cases = [  # access, where, the fault's text
            ("sb $t1, 0($t0)", (), "8-bit store at UART offset 0x00"),
            ("sh $t1, 0($t0)", (), "16-bit store at UART offset 0x00"),
            ("lw $t1, 0($t0)", (), "32-bit load at UART offset 0x00"),
            ("sw $t1, 0x14($t0)", (), "32-bit store at UART offset 0x14"),
            ("lbu $t1, 0x14($t0)", (), "8-bit load at UART offset 0x14"),
            ("lbu $t1, 0x17($t0)", (), "8-bit load at UART offset 0x17"),
            ("lw $t1, 0x0c($t0)", (), "32-bit load at UART offset 0x0c"),
            ("lwl $t1, 0x14($t0)", (), "partial-word 32-bit load at UART offset 0x14"),
            ("swr $t1, 0($t0)", (), "partial-word 32-bit store at UART offset 0x00"),
            ("sb $t1, 0($t0)", ("IN_DELAY_SLOT",), "8-bit store at UART offset 0x00"),
            ("lw $t2, 0x10($t0)", ("AFTER_GOOD_ACCESS",), "32-bit load at UART offset 0x10"),
            ("lw $t1, 0x14($t0)", ("CACHED",), "UART load through the cached window"),
            ("sw $t1, 0($t0)", ("CACHED",), "UART store through the cached window"),
        ]
        for access, where, text in cases:
            with self.subTest(access=access, where=where):
                stub = self.stub("uart_bad_access.S", "ACCESS=" + access, *where)
                offset = int(re.search(r"(0x\w+|\d+)\(", access).group(1), 0)
                base = 0x98020000 if "CACHED" in where else 0xb8020000
                code, _, errors = emulate("--flat", stub.flat)
                self.assertEqual(code, 12, errors)
                self.assertRegex(errors, rf"fault: pc={stub.symbols['bad']:08x} "
                                         rf"address={base + offset:08x} {re.escape(text)}")

    def test_busy_status_for_the_polls_after_each_store(self):
        stub = self.stub("uart_bytes.S")
        for busy in (0, 1, 3):
            with self.subTest(busy=busy):
                trace = self.path(f"trace{busy}")
                code, console, _ = emulate("--flat", "--uart-busy", str(busy), "--trace", trace,
                                           stub.flat)
                self.assertEqual((code, console), (11, b"Hi\n\r\x80\xff\x00"))
                with open(trace) as lines:
                    events = [line.split()[0] + " " + line.split()[2] for line in lines]
                per_byte = ["lsr value=00000060"] + [None] + \
                           ["lsr value=00000000"] * busy + ["lsr value=00000060"]
                self.assertEqual(len(events), 7 * len(per_byte))
                for index, event in enumerate(events):
                    expected = per_byte[index % len(per_byte)]
                    if expected is None:
                        self.assertTrue(event.startswith("thr byte="), event)
                    else:
                        self.assertEqual(event, expected)


class OutcomeTest(EmulatorCase):
    def test_hand_off_reports_what_the_kernel_receives(self):
        stub = self.stub("handoff.S", text=0x81800000)
        result = emulate("--flat", "--load-address", "0x81800000", *ARGS_OPTION, stub.flat)
        self.assertOutcome(result, 0, "hand-off: pc=80060000 a0=00000002 a1=81f00000 "
                                      "a2=ffffffff a3=00000000 t9=80060000 sp=81cce8d0")

    def test_default_boot_arguments(self):
        stub = self.stub("handoff.S", text=0x81800000)
        result = emulate("--flat", "--load-address", "0x81800000", stub.flat)
        self.assertOutcome(result, 0, "hand-off: pc=80060000 a0=00000003 a1=83fbe000 "
                                      "a2=83fbe100 a3=04000000 t9=80060000 sp=81cce8d0")

    def test_returning_to_the_entry_before_the_link_address_is_no_hand_off(self):
        stub = self.stub("reentry.S")
        result = emulate("--flat", stub.flat)
        self.assertOutcome(result, 11, f"halt: pc={stub.symbols['done']:08x}")
        self.assertNotIn("hand-off", result[2])

    def test_spins_are_halts_and_other_loops_are_not(self):
        for case in range(1, 6):
            with self.subTest(case=case):
                stub = self.stub("spins.S", f"CASE={case}")
                result = emulate("--flat", stub.flat)
                self.assertOutcome(result, 11, f"halt: pc={stub.symbols['spin_at']:08x}")

    def test_faults(self):
        cases = [  # case, pc (None: the bad label), address (None: the pc), text, options
            (1, None, 0xb8000000, "32-bit load from unmapped memory", []),
            (2, None, 0x84000010, "32-bit store to unmapped memory", []),
            (3, None, 0x84000003, "8-bit store to unmapped memory", []),
            (4, None, 0xb8000008, "32-bit load from unmapped memory", []),
            (5, 0xbfc00000, None, "instruction fetch from unmapped memory", []),
            (6, 0xb8020000, None, "instruction fetch from a device", []),
            (7, None, None, "break", []),
            (8, None, None, "syscall", []),
            (9, None, None, "reserved instruction", []),
            (10, None, 0x80100002, "address error on load or instruction fetch", []),
            (11, None, 0x80100001, "address error on store", []),
            (12, None, 0xc0000004, "32-bit load from unmapped memory", []),
            (13, None, None, "wait before the hand-off", []),
            (14, None, None, "instruction limit of 5000 reached", ["--max-instructions", "5000"]),
            (15, None, None, "time limit of 0.3 seconds reached", ["--timeout", "0.3"]),
        ]
        for case, pc, address, text, options in cases:
            with self.subTest(case=case, text=text):
                stub = self.stub("faults.S", f"CASE={case}")
                code, _, errors = emulate("--flat", *options, stub.flat)
                self.assertEqual(code, 12, errors)
                match = re.search(r"^fault: pc=(\w{8}) address=(\w{8}) (.*)$", errors, re.M)
                self.assertIsNotNone(match, errors)
                self.assertIn(text, match.group(3))
                if case in (14, 15):  # somewhere in the loop
                    continue
                expected_pc = stub.symbols["bad"] if pc is None else pc
                self.assertEqual(int(match.group(1), 16), expected_pc, errors)
                self.assertEqual(int(match.group(2), 16),
                                 expected_pc if address is None else address, errors)

    def test_usage_and_file_errors_name_the_word_at_fault(self):
        stub = self.stub("uart_bytes.S")
        fits_not = "bytes at 0x{:08x} do not fit in RAM".format
        cases = [  # arguments, what the first line of the message says
            (["--bogus", stub.flat], "unexpected argument '--bogus'"),
            (["xyzzy", stub.elf], "unexpected argument 'xyzzy'"),
            (["--flat", "--bogus"], "unexpected argument '--bogus'"),
            ([], "no image given"),
            (["--flat"], "no image given"),
            (["--status"], "--status: no value given"),
            (["--status", stub.elf], "--status: no value given"),  # not the image as its value
            (["--ram-size", "--flat", stub.flat], "--ram-size: no value given"),
            (["--flat", self.path("missing")], "cannot read " + self.path("missing")),
            (["--ram-size", "5000", stub.flat], "--ram-size: a multiple of 4096"),
            (["--ram-size", hex(0x18001000), stub.flat], "--ram-size: bad number '0x18001000'"),
            (["--flat", "--load-address", "0x83fffff0", stub.flat], fits_not(0x83fffff0)),
            (["--flat", "--load-address", "0x00060000", stub.flat], fits_not(0x00060000)),
            ([stub.flat], "not an ELF file; for a flat image give --flat, and --load-address"),
            (["--flat", stub.elf], "an ELF file, loaded by its program headers: drop --flat"),
            (["--args", "1,2,3", stub.flat], "--args: four values"),
            (["--status", "0x80000000", stub.flat], "--status: the core's Status has only"),  # CU3
        ]
        for arguments, text in cases:
            with self.subTest(arguments=arguments):
                code, _, errors = emulate(*arguments)
                self.assertEqual(code, 2, errors)
                self.assertIn(text, errors.splitlines()[0])


class MemoryTest(EmulatorCase):
    def run_load_place(self, *arguments):
        dump = self.path("ram")
        code, _, errors = emulate("--dump-ram", dump, *arguments)
        self.assertEqual(code, 11, errors)
        with open(dump, "rb") as ram:
            return ram.read()

    def test_load_places(self):
        elf = self.stub("load_place.S")
        cases = [  # arguments, where the image's first byte runs
            ([elf.elf], 0x80060000),
            (["--flat", elf.flat], 0x80060000),
            (["--flat", "--load-address", "0x81800000",
              self.stub("load_place.S", text=0x81800000).flat], 0x81800000),
            (["--flat", "--load-address", "0xa0100000",
              self.stub("load_place.S", text=0xa0100000).flat], 0xa0100000),
        ]
        with open(elf.flat, "rb") as image:
            image_bytes = image.read()
        for arguments, entry in cases:
            with self.subTest(entry=hex(entry), arguments=arguments[:-1]):
                ram = self.run_load_place(*arguments)
                probe = int.from_bytes(ram[0x100:0x104], "big")
                self.assertEqual(probe, entry + 8)
                physical = entry & 0x1fffffff
                self.assertEqual(ram[physical:physical + len(image_bytes)], image_bytes)

    def test_ram_holds_the_fill_everywhere_else(self):
        stub = self.stub("load_place.S")
        for arguments, size, fill in (([], RAM_SIZE, 0xa5),
                                      (["--ram-size", "0x800000", "--ram-fill", "0x3c"],
                                       0x800000, 0x3c)):
            with self.subTest(size=size, fill=fill):
                ram = bytearray(self.run_load_place(*arguments, "--flat", stub.flat))
                self.assertEqual(len(ram), size)
                image_size = os.path.getsize(stub.flat)
                ram[0x60000:0x60000 + image_size] = bytes([fill]) * image_size
                ram[0x100:0x104] = bytes([fill]) * 4
                self.assertEqual(ram.count(fill), size)

    def test_kernel_written_over_code_that_ran_runs_afresh(self):
        stub = self.stub("stale_code.S")
        result = emulate("--run-kernel", stub.elf)
        self.assertEqual(result[1], b"SK")
        self.assertEqual(result[0], 10, result[2])


class TraceAndCountTest(EmulatorCase):
    def test_trace_is_one_ordered_stream(self):
        stub = self.stub("trace_order.S")
        trace = self.path("trace")
        code, console, errors = emulate("--flat", "--trace", trace, stub.flat)
        self.assertEqual((code, console), (11, b"AB"), errors)
        with open(trace) as lines:
            events = [re.sub(r"pc=\w+ ", "", line.strip()) if line.startswith(("lsr", "thr"))
                      else line.strip() for line in lines]
        uart = lambda byte: ["lsr value=00000060", f"thr byte={byte:02x}", "lsr value=00000060"]
        loop, slot = stub.symbols["loop_cache"], stub.symbols["loop_slot"]
        self.assertEqual(events, uart(ord("A")) + [
            f"cache pc={stub.symbols['cache_d']:08x} op=15 address=80100000",
            f"cache pc={stub.symbols['cache_i']:08x} op=10 address=80100020",
            f"sync pc={stub.symbols['barrier']:08x}",
        ] + uart(ord("B")) + [
            line for n in range(3) for line in (
                f"cache pc={loop:08x} op=15 address={0x80100000 + 32 * n:08x}",
                f"cache pc={slot:08x} op=10 address={0x80100000 + 32 * n:08x}")])

    def test_trace_names_the_uart_instructions(self):
        stub = self.stub("uart_bytes.S")
        trace = self.path("trace")
        emulate("--flat", "--trace", trace, stub.flat)
        with open(trace) as lines:
            first = [next(lines).strip() for _ in range(3)]
        start = stub.symbols["__start"]
        self.assertEqual(first, [f"lsr pc={start + 8:08x} value=00000060",
                                 f"thr pc={start + 24:08x} byte=48",
                                 f"lsr pc={start + 28:08x} value=00000060"])

    def test_cp0_status_and_config_at_entry(self):
        stub = self.stub("cp0_moves.S")
        # Status and Config at entry, then Config after writing 0 and all ones:
        # only K0 changes.
        board = [0x00400004, 0x80008482, 0x80008480, 0x80008487]
        given = [0x0040ff1f, 0x12345670, 0x12345670, 0x12345677]
        entry = ["--status", "0x0040ff1f", "--config", "0x12345670"]
        for arguments, words in (([], board), (["--trace", self.path("trace")], board),
                                 (entry, given), ([*entry, "--trace", self.path("trace")], given)):
            with self.subTest(arguments=arguments):
                code, _, errors = emulate("--flat", "--dump-ram", self.path("ram"), *arguments,
                                          stub.flat)
                self.assertEqual(code, 11, errors)
                with open(self.path("ram"), "rb") as ram:
                    ram.seek(0x100000)
                    read = ram.read(16)
                self.assertEqual([int.from_bytes(read[i:i + 4], "big") for i in range(0, 16, 4)],
                                 words)
        with open(self.path("trace")) as lines:
            writes = [line.strip() for line in lines if line.startswith("mtc0 ")]
        at = lambda label: f"{stub.symbols[label]:08x}"
        self.assertEqual(writes, [f"mtc0 pc={at('write_zero')} reg=config value=00000000",
                                  f"mtc0 pc={at('write_ones')} reg=config value=ffffffff",
                                  f"mtc0 pc={at('write_status')} reg=status value=1000ff00",
                                  f"mtc0 pc={at('write_count')} reg=count value=00000000",
                                  f"mtc0 pc={at('write_unnamed')} reg=16.2 value=1000ff00"])

    def test_counts_per_phase(self):
        stub = self.stub("phase_counts.S")
        for arguments, counts in (([], (6, 0, 11)), (["--symbols", stub.elf], (6, 5, 6))):
            with self.subTest(symbols=bool(arguments)):
                code, _, errors = emulate("--count", *arguments, stub.elf)
                self.assertEqual(code, 0, errors)
                reported = re.findall(r"^count: (\w+) (\d+)$", errors, re.M)
                self.assertEqual(reported, [("startup", str(counts[0])),
                                            ("decode", str(counts[1])),
                                            ("rest", str(counts[2])),
                                            ("total", str(sum(counts)))])


class CoreTest(EmulatorCase):
    """CP0 as the 74Kc shows it: the engine's core has an FPU, the 74Kc none."""

    READ_STATUS = "AFTER=mfc0 $t1, $12"

    def stored_words(self, *defines, options=()):
        stub = self.stub("status_fpu.S", *defines)
        code, _, errors = emulate("--flat", "--dump-ram", self.path("ram"), *options, stub.flat)
        self.assertEqual(code, 11, errors)
        with open(self.path("ram"), "rb") as ram:
            ram.seek(0x100000)
            read = ram.read(8)
        return int.from_bytes(read[:4], "big"), int.from_bytes(read[4:], "big")

    def test_status_and_config1_as_read(self):
        cases = [  # defines, options, Status read at `after`
            ((), (), 0x1040ff00),  # written 0x3440ff00: CU1 and FR dropped
            (("IN_DELAY_SLOT",), (), 0x1040ff00),
            (("NO_WRITE",), (), 0x00400004),  # the 74Kc out of reset
            (("NO_WRITE",), ("--status", "0x12"), 0x00000012),  # user KSU under EXL
            (("NO_WRITE",), ("--status", "0x14"), 0x00000014),  # and under ERL
            (("NO_WRITE",), ("--status", "0x00400004"), 0x00400004),
        ]
        for defines, options, status in cases:
            with self.subTest(defines=defines, options=options):
                words = self.stored_words(self.READ_STATUS, *defines, options=options)
                # Config1 as the engine has it, less FP (bit 0)
                self.assertEqual([f"{word:08x}" for word in words], [f"{status:08x}", "9e190c8e"])

    def test_coprocessor_1_instructions_fault(self):
        for instruction in ("mfc1 $t1, $f0", "lwc1 $f0, 0($t0)"):
            for where in ((), ("IN_DELAY_SLOT",), ("NO_WRITE",)):
                with self.subTest(instruction=instruction, where=where):
                    stub = self.stub("status_fpu.S", "AFTER=" + instruction, *where)
                    result = emulate("--flat", stub.flat)
                    after = stub.symbols["after"]
                    self.assertOutcome(result, 12, f"fault: pc={after:08x} address={after:08x} "
                                                   "coprocessor unusable")

    def test_entry_status_the_core_cannot_have(self):
        stub = self.stub("status_fpu.S", self.READ_STATUS, "NO_WRITE")
        not_kernel = "--status: not kernel mode: KSU (bits 4 and 3) set with neither EXL nor ERL"
        no_such_bits = "--status: the core's Status has only the bits 0x1378ff1f"
        for status, message in (("0x10", not_kernel), ("0x08", not_kernel),
                                ("0x20000000", no_such_bits),  # CU1
                                ("0x04000000", no_such_bits)):  # FR
            with self.subTest(status=status):
                code, _, errors = emulate("--status", status, "--flat", stub.flat)
                self.assertEqual((code, errors.splitlines()[0]), (2, "board_emulator: " + message))


LINE = re.compile(rb"demo kernel: a0=(\w{8}) a1=(\w{8}) a2=(\w{8}) a3=(\w{8}) t9=(\w{8}) "
                  rb"sp=(\w{8}) status=(\w{8}) config=(\w{8}) size=(\w{8}) crc=(\w{8})\n\r")


class DemoKernelTest(EmulatorCase):
    def demo_kernel(self):
        stub = self.stub("../demo_kernel.S")
        return stub.flat

    def padded(self, size):
        out = self.path(f"kernel{size}")
        run([TOOLS["pad_kernel"], self.demo_kernel(), str(size), out])
        return out

    def boot(self, kernel, *arguments):
        copier = self.stub("kernel_copier.S", f'KERNEL="{kernel}"', text=0x81800000)
        return emulate("--run-kernel", *ARGS_OPTION, *arguments, copier.elf)

    def test_line_reports_the_hand_off_and_the_image(self):
        for size in (None, 15_927_509, KERNEL_ROOM):
            with self.subTest(size=size):
                kernel = self.demo_kernel() if size is None else self.padded(size)
                with open(kernel, "rb") as image:
                    contents = image.read()
                code, console, errors = self.boot(kernel)
                self.assertEqual(code, 10, errors)
                self.assertIn("hand-off: pc=80060000", errors)
                self.assertRegex(errors, r"(?m)^kernel end: pc=800\w{5}$")
                match = LINE.fullmatch(console)
                self.assertIsNotNone(match, console)
                values = [int(field, 16) for field in match.groups()]
                self.assertEqual(values[:6], [*ARGS, 0x80060000, 0x81cce8d0])
                self.assertEqual(values[6:8], [0x00400004, 0x80008482])  # the board's entry state
                self.assertEqual(values[8], len(contents))
                self.assertEqual(int.from_bytes(contents[8:12], "big"), len(contents))
                self.assertEqual(values[9], zlib.crc32(contents))

    def test_expect_kernel(self):
        kernel = self.padded(100_000)
        with open(kernel, "rb") as image:
            contents = bytearray(image.read())
        contents[70_000] ^= 1
        with open(self.path("wrong"), "wb") as wrong:
            wrong.write(contents)
        self.assertEqual(self.boot(kernel, "--expect-kernel", kernel)[0], 10)
        code, console, errors = self.boot(kernel, "--expect-kernel", self.path("wrong"))
        self.assertEqual((code, console), (13, b""), errors)
        self.assertRegex(errors, r"kernel mismatch: offset 70000 \(address 80071170\)")

    def test_filler_is_deterministic_and_compresses_like_a_kernel(self):
        import lzma
        first, second = self.padded(2_000_000), self.padded(2_000_000)
        with open(first, "rb") as a, open(second, "rb") as b:
            contents = a.read()
            self.assertEqual(contents, b.read())
        ratio = len(contents) / len(lzma.compress(contents, format=lzma.FORMAT_ALONE))
        self.assertGreater(ratio, 2.3)
        self.assertLess(ratio, 4)

    def test_pad_kernel_refuses(self):
        demo = self.demo_kernel()
        for arguments in ([demo, str(KERNEL_ROOM + 1)], [demo, "100"], [demo, "12x"],
                          [self.stub("uart_bytes.S").flat, "8192"]):
            with self.subTest(arguments=arguments[1:]):
                result = run([TOOLS["pad_kernel"], *arguments, self.path("out")], check=False)
                self.assertEqual(result.returncode, 1, result.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--pad-kernel", required=True)
    parser.add_argument("--source-dir", required=True)
    known, rest = parser.parse_known_args()
    TOOLS.update(emulator=known.emulator, pad_kernel=known.pad_kernel,
                 source_dir=known.source_dir)
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
