#!/usr/bin/env python3
"""The built image: its link layout for chosen payload lengths, the
delivered ELF file read back field by field, the build's refusals of what
cannot make a bootable image (each leaving no delivered file behind), the
payload check, the run target, and reproducible builds.

Drives the top-level Makefile into private build directories:
    foundation_image_test.py --root SRC --host-build HOST --elf-wrap TOOL [unittest args]
"""

import argparse
import lzma
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

LINK_ADDRESS = 0x81800000
LOAD_ADDRESS = 0x80060000
KERNEL_ROOM = 0x017A0000
HEADER_SIZE = 13
OUTPUTS = ("loader.elf", "loader.bin", "loader.map")

ROOT = HOST_BUILD = ELF_WRAP = None


def align(value, boundary):
    return (value + boundary - 1) // boundary * boundary


def make(build, *goals, root=None, jobs=8, **variables):
    """Runs make into build with the given variables; returns the result."""
    # A make test run must not leak its own command-line variables in.
    environment = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    arguments = ["make", f"-j{jobs}", f"BUILD={build}", f"HOST_BUILD={HOST_BUILD}"]
    arguments += [f"{name}={value}" for name, value in variables.items()] + list(goals)
    return subprocess.run(arguments, cwd=root or ROOT, env=environment, capture_output=True, text=True)


def build_image(build, **variables):
    result = make(build, **variables)
    if result.returncode != 0:
        raise AssertionError(f"make failed:\n{result.stdout}\n{result.stderr}")
    return Path(build)


def link_symbols(build):
    """Symbol name -> low 32 bits of its value in loader.linked.elf."""
    output = subprocess.run(["mips-linux-gnu-nm", str(Path(build) / "loader.linked.elf")],
                            capture_output=True, text=True, check=True).stdout
    symbols = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) == 3:
            symbols[fields[2]] = int(fields[0], 16) & 0xFFFFFFFF
    return symbols


def crafted_payload(length, seed):
    """A payload of exactly length bytes; its content matters to no check
    but the byte-for-byte placement, so it is built unchecked."""
    header = bytes([0x6D, 0, 0, 0x80, 0]) + struct.pack("<Q", 1000)
    return header + random.Random(seed).randbytes(length - HEADER_SIZE)


def with_size(payload, size):
    return payload[:5] + struct.pack("<Q", size) + payload[13:]


class ScratchTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="foundation_image_")
        self.dir = Path(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, content):
        path = self.dir / name
        path.write_bytes(content)
        return path


class LinkLayoutTest(ScratchTest):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="foundation_probe_") as scratch:
            payload = Path(scratch) / "probe.lzma"
            payload.write_bytes(crafted_payload(HEADER_SIZE, 0))
            probe = build_image(Path(scratch) / "build", PAYLOAD=payload, PAYLOAD_CHECK="no")
            cls.before_payload = link_symbols(probe)["payload_start"] - LINK_ADDRESS

    def check_layout(self, gap, smallest_length):
        """Builds the shortest image of at least smallest_length bytes whose
        end lies gap bytes below a 32-byte boundary."""
        before_payload = self.before_payload
        # Others change the code while this runs: choose again when a build
        # finds another code size.
        for _ in range(3):
            end_in_line = (32 - gap) % 32
            image_length = align(smallest_length - end_in_line, 32) + end_in_line
            payload = crafted_payload(image_length - before_payload, gap)
            build = build_image(self.dir / "build", PAYLOAD=self.write("payload.lzma", payload),
                                PAYLOAD_CHECK="no")
            symbols = link_symbols(build)
            if symbols["payload_start"] - LINK_ADDRESS == before_payload:
                break
            before_payload = symbols["payload_start"] - LINK_ADDRESS
        else:
            self.fail("code size kept changing between builds")
        self.check_symbols(symbols, payload, gap)
        self.check_flat_image((build / "loader.bin").read_bytes(), symbols, payload)
        return symbols

    def check_symbols(self, symbols, payload, gap):
        payload_start = symbols["payload_start"]
        self.assertEqual(payload_start, align(symbols["strings_end"], 4))
        self.assertEqual(symbols["image_end"], payload_start + len(payload))
        block = symbols["global_block_start"]
        self.assertEqual(block - symbols["image_end"], gap)
        self.assertEqual(block % 32, 0)
        self.assertEqual(symbols["loader_state"], block)
        self.assertEqual(symbols["global_block_end"], block + 32)
        self.assertEqual(symbols["stack_top"], block + 8224)
        self.assertEqual(symbols["startup"], LINK_ADDRESS)

    def check_flat_image(self, image, symbols, payload):
        strings_end = symbols["strings_end"] - LINK_ADDRESS
        payload_start = symbols["payload_start"] - LINK_ADDRESS
        self.assertEqual(len(image), symbols["image_end"] - LINK_ADDRESS)
        self.assertEqual(image[strings_end:payload_start], bytes(payload_start - strings_end))
        self.assertEqual(image[payload_start:], payload)

    def test_image_length_multiple_of_32_has_no_gap(self):
        self.check_layout(gap=0, smallest_length=32 * 1024)

    def test_image_length_one_over_a_multiple_of_32_has_a_gap_of_31(self):
        self.check_layout(gap=31, smallest_length=32 * 1024 + 1)

    def test_reference_sized_image_has_a_gap_of_26(self):
        symbols = self.check_layout(gap=26, smallest_length=5_032_102)
        # The reference image's length, so the reference addresses.
        self.assertEqual((symbols["image_end"], symbols["global_block_start"], symbols["stack_top"]),
                         (0x81CCC8A6, 0x81CCC8C0, 0x81CCE8E0))

    def test_a_section_the_layout_does_not_place_fails_the_link(self):
        # A copy of the tree with one more object, whose section would
        # otherwise land behind the image and be dropped from loader.bin.
        tree = self.dir / "tree"
        shutil.copytree(ROOT, tree, ignore=shutil.ignore_patterns(".git", "build"))
        (tree / "boot" / "stray_section.cpp").write_text(
            'asm(".section .unplaced, \\"a\\"\\n.word 1\\n.previous");\n')
        payload = self.write("payload.lzma", crafted_payload(HEADER_SIZE, 2))
        build = self.dir / "build"
        result = make(build, root=tree, PAYLOAD=payload, PAYLOAD_CHECK="no", BUILD_HOST_TOOLS="no")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(".unplaced", result.stderr)
        self.assertFalse((build / "loader.bin").exists())


def payload_tool(kernel, payload, *options):
    subprocess.run([str(HOST_BUILD / "tools" / "payload_tool"), *options, str(kernel), str(payload)],
                   check=True)
    return payload.read_bytes()


class BuildRefusalTest(ScratchTest):
    """Every input that cannot make an image the loader boots is refused with
    one line that says why, and a refused or failed build leaves none of the
    delivered files behind, also where a good build made them before."""

    def setUp(self):
        super().setUp()
        self.kernel = self.write("kernel.bin", random.Random(11).randbytes(3000) * 2)
        self.good = payload_tool(self.kernel, self.dir / "good.lzma")
        self.build = self.dir / "build"

    def bad_inputs(self):
        d, good = self.dir, self.good
        (d / "directory").mkdir()
        (d / "with space.bin").write_bytes(self.kernel.read_bytes())
        write = self.write
        # A payload tool that compresses another kernel of the same length.
        other = bytearray(self.kernel.read_bytes())
        other[100] ^= 1
        wrong = payload_tool(write("other.bin", bytes(other)), d / "wrong.lzma")
        wrong_tool = write("wrong_tool", f"#!/bin/sh\nfor out; do :; done; cp {d}/wrong.lzma \"$out\"\n".encode())
        wrong_tool.chmod(0o755)
        # variables, the line printed (a regular expression), whether it is
        # all that is printed (refused before any step runs)
        return [
            ({"KERNEL": d / "missing.bin"}, f"KERNEL {d}/missing.bin: no such file", True),
            ({"KERNEL": d / "directory"}, f"KERNEL {d}/directory is a directory, not a file", True),
            ({"KERNEL": d / "with space.bin"},
             f"KERNEL '{d}/with space.bin': make cannot carry a path with a space, so rename it "
             "or link to it", True),
            ({"PAYLOAD": d / "missing.lzma"}, f"PAYLOAD {d}/missing.lzma: no such file", True),
            ({"PAYLOAD": d / "directory"}, "PAYLOAD .* is a directory, not a file", True),
            ({"KERNEL": self.kernel, "PAYLOAD": d / "good.lzma"},
             "KERNEL and PAYLOAD given together: give one of them", True),
            ({"KERNEL": self.kernel, "PAYLOAD_CHECK": "maybe"}, "PAYLOAD_CHECK=maybe: give yes or no", True),
            ({"KERNEL": write("empty.bin", b"")}, f"payload_tool: kernel {d}/empty.bin is empty", False),
            ({"KERNEL": write("huge.bin", bytes(KERNEL_ROOM + 1))},
             f"payload_tool: kernel {d}/huge.bin is 24772609 bytes, more than the 24772608 bytes of room "
             "below the loader", False),
            ({"KERNEL": write("same.bin", self.kernel.read_bytes()), "PAYLOAD_TOOL": wrong_tool},
             f"payload_check: payload .*payload.lzma decodes to other bytes than kernel {d}/same.bin from "
             "offset 100", False),
            ({"KERNEL": self.kernel, "PAYLOAD_OPTIONS": "--lc 4 --lp 1"},
             "payload_tool: lc 4 and lp 1: lc \\+ lp must be at most 4", False),
            ({"PAYLOAD": write("short.lzma", bytes(12))},
             f"payload_check: payload {d}/short.lzma is 12 bytes, shorter than its 13-byte header", False),
            ({"PAYLOAD": write("kernel.xz", lzma.compress(b"kernel", format=lzma.FORMAT_XZ))},
             "payload_check: payload .*kernel.xz is an .xz file; the loader takes the .lzma format", False),
            ({"PAYLOAD": write("properties.lzma", bytes([225]) + good[1:])},
             "payload_check: payload .*properties.lzma has properties byte 225; the loader takes 0 to 224",
             False),
            ({"PAYLOAD": write("xz.lzma", lzma.compress(b"kernel" * 100, format=lzma.FORMAT_ALONE))},
             "payload_check: payload .*xz.lzma does not store the kernel's size .* make KERNEL=<raw kernel> "
             "writes it", False),
            ({"PAYLOAD": write("size-0.lzma", with_size(good, 0))},
             "payload_check: payload .*size-0.lzma announces a kernel of 0 bytes; the loader takes 1 to "
             "24772608", False),
            ({"PAYLOAD": write("size-over.lzma", with_size(good, KERNEL_ROOM + 1))},
             "announces a kernel of 24772609 bytes", False),
            ({"PAYLOAD": write("high-half.lzma", with_size(good, 1 << 32 | 6000))},
             "announces a kernel of 4294973296 bytes", False),
            ({"PAYLOAD": write("truncated.lzma", good[:len(good) // 2])},
             "payload_check: payload .*truncated.lzma does not decode \\(data error\\): the loader would halt",
             False),
            ({"PAYLOAD": write("huge.lzma", good + bytes(KERNEL_ROOM)), "PAYLOAD_CHECK": "no"},
             "image too long: start-up's copy from the load address would reach the link address", False),
            ({"KERNEL": write("third.bin", b"third kernel"), "CODE_AND_STRINGS_BUDGET": 100},
             "loader: code and strings of [0-9]+ bytes exceed the budget of 100", False),
        ]

    def test_each_refusal_says_why_and_leaves_no_delivered_file(self):
        for variables, line, alone in self.bad_inputs():
            with self.subTest(**{k: str(v) for k, v in variables.items()}):
                build_image(self.build, KERNEL=self.kernel)
                result = make(self.build, **variables)
                self.assertNotEqual(result.returncode, 0)
                self.assertRegex(result.stderr, line)
                self.assertNotIn("No rule to make target", result.stderr)
                if alone:
                    self.assertRegex(result.stderr, f"^{line}\n$")
                    self.assertEqual(result.stdout, "")
                for output in OUTPUTS:
                    self.assertFalse((self.build / output).exists(), output)

    def test_an_unchecked_payload_is_embedded_as_it_is(self):
        refused = with_size(self.good, 0)
        payload = self.write("refused.lzma", refused)
        result = make(self.build, PAYLOAD=payload, PAYLOAD_CHECK="no")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("COPY     payload.lzma (unchecked)", result.stdout)
        self.assertTrue((self.build / "loader.bin").read_bytes().endswith(refused))


class PayloadCheckTest(ScratchTest):
    """The check, run as a program: a payload that the loader boots passes,
    and with the kernel given it must decode to exactly that kernel."""

    def check(self, payload, *kernel):
        return subprocess.run([str(HOST_BUILD / "tools" / "payload_check"), str(payload), *map(str, kernel)],
                              capture_output=True, text=True)

    def test_the_kernel_it_was_made_from(self):
        kernel = self.write("kernel.bin", random.Random(5).randbytes(9000) + bytes(1000))
        payload = self.dir / "kernel.lzma"
        payload_tool(kernel, payload)
        other = bytearray(kernel.read_bytes())
        other[7777] ^= 1
        # An end marker after 9,000 bytes leaves the last 1,000 unwritten:
        # zeros, as the kernel's own, must not pass for them.
        early_end = with_size(lzma.compress(kernel.read_bytes()[:9000], format=lzma.FORMAT_ALONE), 10000)
        cases = [  # payload, kernel, the line printed (empty: it passes)
            (payload, kernel, ""),
            (payload, self.write("other.bin", other), f"decodes to other bytes than kernel .*other.bin "
                                                      "from offset 7777"),
            (payload, self.write("longer.bin", kernel.read_bytes() + b"x"),
             f"announces 10000 bytes, but kernel .*longer.bin has 10001"),
            (self.write("early-end.lzma", early_end), kernel,
             "decodes to other bytes than kernel .*kernel.bin from offset 9000"),
        ]
        for payload_path, kernel_path, line in cases:
            with self.subTest(payload=payload_path.name, kernel=kernel_path.name):
                result = self.check(payload_path, kernel_path)
                self.assertEqual(result.returncode, 1 if line else 0, result.stderr)
                if line:
                    self.assertRegex(result.stderr, f"^payload_check: payload {payload_path} {line}\n$")
                else:
                    self.assertEqual(result.stderr, "")

    def test_payloads_the_loader_boots_pass(self):
        kernel = random.Random(6).randbytes(4000) * 3
        stream = lzma.compress(kernel, format=lzma.FORMAT_ALONE)
        cases = {  # what the loader takes as it comes
            "end marker before the announced size": with_size(stream, len(kernel) + 500),
            "bytes behind the stream": with_size(stream, len(kernel)) + bytes(64),
            "largest properties byte": payload_tool(self.write("k.bin", kernel), self.dir / "k.lzma",
                                                    "--lc", "0", "--lp", "4", "--pb", "4"),
        }
        for name, payload in cases.items():
            with self.subTest(name):
                result = self.check(self.write("payload.lzma", payload))
                self.assertEqual((result.returncode, result.stderr), (0, ""))


class RunTest(ScratchTest):
    """make run boots what was built; IMAGE boots a file as it is."""

    def kernel(self, size):
        demo = self.dir / "demo"
        build_image(demo)
        path = self.dir / f"kernel-{size}.bin"
        subprocess.run([str(HOST_BUILD / "tools" / "pad_kernel"), str(demo / "demo_kernel.bin"), str(size),
                        str(path)], check=True)
        return path

    def test_run_boots_the_last_build_and_any_image(self):
        build = self.dir / "build"
        build_image(build, KERNEL=self.kernel(100_000))
        cases = [  # goals and variables, the size the demo kernel reports
            ((), {}, 100_000),
            ((), {"KERNEL": self.kernel(50_000)}, 50_000),
            ((), {"IMAGE": build / "loader.bin"}, 50_000),  # flat, at the load address
            ((), {"IMAGE": build / "loader.elf"}, 50_000),
        ]
        for goals, variables, size in cases:
            with self.subTest(**{k: str(v) for k, v in variables.items()}):
                result = make(build, "run", *goals, **variables)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f"size={size:08x}", result.stdout)

    def test_parallel_build_prints_no_make_noise(self):
        # A fresh image build, host tools included: CMake's make joins the
        # job server and says nothing of directories.
        result = make(self.dir / "build", jobs=3)
        self.assertEqual(result.returncode, 0, result.stderr)
        for noise in ("jobserver", "forced in submake", "Entering directory", "Leaving directory"):
            self.assertNotIn(noise, result.stdout + result.stderr)


def read_elf(data):
    """Header, program header, section headers and symbols of an ELF32
    big-endian file, as plain tuples."""
    header = struct.unpack_from(">16sHHIIIIIHHHHHH", data, 0)
    program = struct.unpack_from(">8I", data, header[5])
    sections = [struct.unpack_from(">10I", data, header[6] + 40 * i) for i in range(header[12])]
    symtab = sections[2]
    symbols = [struct.unpack_from(">IIIBBH", data, symtab[4] + 16 * i) for i in range(symtab[5] // 16)]
    return header, program, sections, symbols


class DeliveredFileTest(unittest.TestCase):
    STRTAB = b"\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0_binary_loader_bin_end\0"
    SHSTRTAB = b"\0.symtab\0.strtab\0.shstrtab\0.text\0"

    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="foundation_elf_") as scratch:
            kernel = Path(scratch) / "kernel.bin"
            kernel.write_bytes(bytes(range(256)) * 64)
            build = build_image(Path(scratch) / "build", KERNEL=kernel)
            cls.image = (build / "loader.bin").read_bytes()
            cls.elf = (build / "loader.elf").read_bytes()
            cls.readelf = subprocess.run(["mips-linux-gnu-readelf", "-W", "-a", str(build / "loader.elf")],
                                         capture_output=True, text=True)

    def setUp(self):
        self.header, self.program, self.sections, self.symbols = read_elf(self.elf)
        n = len(self.image)
        self.symtab_offset = align(0x1000 + n, 4)
        self.strtab_offset = self.symtab_offset + 96
        self.shstrtab_offset = self.strtab_offset + 81
        self.section_headers_offset = align(self.shstrtab_offset + 33, 4)

    def test_elf_header(self):
        identification = b"\x7fELF\x01\x02\x01\x00\x00" + bytes(7)
        self.assertEqual(self.header, (identification, 2, 8, 1, LOAD_ADDRESS, 52, self.section_headers_offset,
                                       0, 52, 32, 1, 40, 5, 4))

    def test_one_read_execute_load_segment_at_the_load_address(self):
        n = len(self.image)
        self.assertEqual(self.program, (1, 0x1000, LOAD_ADDRESS, LOAD_ADDRESS, n, n, 5, 0x1000))

    def test_sections(self):
        n = len(self.image)
        expected = [
            (0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
            (27, 1, 6, LOAD_ADDRESS, 0x1000, n, 0, 0, 1, 0),
            (1, 2, 0, 0, self.symtab_offset, 96, 3, 2, 4, 16),
            (9, 3, 0, 0, self.strtab_offset, 81, 0, 0, 1, 0),
            (17, 3, 0, 0, self.shstrtab_offset, 33, 0, 0, 1, 0),
        ]
        self.assertEqual(self.sections, expected)
        names = [self.SHSTRTAB[s[0]:self.SHSTRTAB.index(b"\0", s[0])] for s in self.sections]
        self.assertEqual(names, [b"", b".text", b".symtab", b".strtab", b".shstrtab"])

    def test_symbols(self):
        n = len(self.image)
        global_notype, local_section, absolute = 0x10, 0x03, 0xFFF1
        expected = [
            (0, 0, 0, 0, 0, 0),
            (0, LOAD_ADDRESS, 0, local_section, 0, 1),
            (1, LOAD_ADDRESS, 0, global_notype, 0, 1),
            (9, n, 0, global_notype, 0, absolute),
            (33, LOAD_ADDRESS, 0, global_notype, 0, 1),
            (58, LOAD_ADDRESS + n, 0, global_notype, 0, 1),
        ]
        self.assertEqual(self.symbols, expected)
        names = [self.STRTAB[s[0]:self.STRTAB.index(b"\0", s[0])] for s in self.symbols[2:]]
        self.assertEqual(names, [b"startup", b"_binary_loader_bin_size", b"_binary_loader_bin_start",
                                 b"_binary_loader_bin_end"])

    def test_byte_layout(self):
        n = len(self.image)
        elf = self.elf
        self.assertEqual(len(elf), self.section_headers_offset + 5 * 40)
        self.assertEqual(elf[84:0x1000], bytes(0x1000 - 84))
        self.assertEqual(elf[0x1000:0x1000 + n], self.image)
        self.assertEqual(elf[0x1000 + n:self.symtab_offset], bytes(self.symtab_offset - 0x1000 - n))
        self.assertEqual(elf[self.strtab_offset:self.shstrtab_offset], self.STRTAB)
        self.assertEqual(elf[self.shstrtab_offset:self.shstrtab_offset + 33], self.SHSTRTAB)
        self.assertEqual(elf[self.shstrtab_offset + 33:self.section_headers_offset],
                         bytes(self.section_headers_offset - self.shstrtab_offset - 33))

    def test_layout_identities(self):
        by_name = {self.STRTAB[s[0]:self.STRTAB.index(b"\0", s[0])]: s[1] for s in self.symbols[2:]}
        size = by_name[b"_binary_loader_bin_size"]
        self.assertEqual(by_name[b"_binary_loader_bin_end"] - by_name[b"_binary_loader_bin_start"], size)
        self.assertEqual({size, self.program[4], self.program[5], self.sections[1][5], len(self.image)}, {size})
        self.assertEqual({self.header[4], by_name[b"startup"], by_name[b"_binary_loader_bin_start"],
                          self.program[2]}, {LOAD_ADDRESS})

    def test_readelf_reads_it_without_complaint(self):
        self.assertEqual(self.readelf.returncode, 0)
        self.assertNotIn("arning", self.readelf.stderr + self.readelf.stdout)
        self.assertIn("Machine:                           MIPS R3000", self.readelf.stdout)


class ElfWrapTest(ScratchTest):
    def test_reference_length_image_gives_the_reference_file_layout(self):
        image = self.write("loader.bin", random.Random(3).randbytes(5_032_102))
        subprocess.run([str(ELF_WRAP), str(image), str(self.dir / "loader.elf")], check=True)
        elf = (self.dir / "loader.elf").read_bytes()
        header, program, sections, symbols = read_elf(elf)
        self.assertEqual(len(elf), 5_036_612)
        self.assertEqual(header[6], 5_036_412)
        self.assertEqual(program[4:6], (0x4CC8A6, 0x4CC8A6))
        self.assertEqual([s[1] for s in symbols[3:]], [0x4CC8A6, 0x80060000, 0x8052C8A6])
        self.assertEqual(elf[0x1000:0x1000 + len(image.read_bytes())], image.read_bytes())

    def test_refuses_a_missing_or_empty_image_and_writes_nothing(self):
        self.write("empty.bin", b"")
        for name, message in (("missing.bin", "No such file or directory"), ("empty.bin", "is empty")):
            with self.subTest(name):
                result = subprocess.run([str(ELF_WRAP), str(self.dir / name), str(self.dir / "out.elf")],
                                        capture_output=True, text=True)
                self.assertNotEqual(result.returncode, 0)
                self.assertRegex(result.stderr, rf"^elf_wrap: [^\n]*{message}[^\n]*\n$")
                self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["empty.bin"])


class ReproducibleBuildTest(ScratchTest):
    def test_two_builds_of_the_same_kernel_are_byte_identical(self):
        kernel = self.write("kernel.bin", random.Random(7).randbytes(20000) * 3)
        first = build_image(self.dir / "first", KERNEL=kernel)
        second = build_image(self.dir / "second", KERNEL=kernel)
        for output in ("loader.bin", "loader.elf"):
            self.assertEqual((first / output).read_bytes(), (second / output).read_bytes(), output)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--host-build", required=True, type=Path)
    parser.add_argument("--elf-wrap", required=True, type=Path)
    options, rest = parser.parse_known_args()
    ROOT, HOST_BUILD, ELF_WRAP = options.root, options.host_build, options.elf_wrap
    unittest.main(argv=[sys.argv[0]] + rest)
