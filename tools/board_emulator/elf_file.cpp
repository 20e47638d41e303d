/*
 * Parses an ELF file held whole in memory, all of it during construction. The header leads to the
 * program headers, which become segments, and to the section headers, of which the symbol tables
 * are read. Header and table fields go through half and word, so a field past the end of the file
 * throws and no object is made. Afterwards the object only answers from what it stored.
 */
#include "tools/board_emulator/elf_file.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "tools/whole_file.h"

namespace {

constexpr std::uint32_t program_type_load = 1;
constexpr std::uint32_t section_type_symbol_table = 2;
constexpr std::uint32_t machine_mips = 8;
constexpr std::uint32_t type_executable = 2;

}  // namespace

bool is_elf(const std::vector<std::uint8_t>& contents)
{
    static const std::uint8_t magic[] = {0x7f, 'E', 'L', 'F'};
    return contents.size() >= sizeof magic &&
           std::memcmp(contents.data(), magic, sizeof magic) == 0;
}

elf_file::elf_file(const std::string& path) : elf_file(path, read_whole_file(path)) {}

elf_file::elf_file(const std::string& path, std::vector<std::uint8_t> contents)
    : path_(path), contents_(std::move(contents))
{
    read_header();
}

std::uint32_t elf_file::half(std::uint32_t offset) const
{
    // The subtraction comes after the first test, so it cannot wrap. In a 52-byte file offset 50
    // passes and 51 throws.
    if (offset > contents_.size() || contents_.size() - offset < 2)
        throw std::runtime_error(path_ + ": truncated ELF file");
    // The high byte comes first: 0x12 0x34 gives 0x1234.
    return std::uint32_t{contents_[offset]} << 8 | contents_[offset + 1];
}

std::uint32_t elf_file::word(std::uint32_t offset) const
{
    return half(offset) << 16 | half(offset + 2);
}

void elf_file::read_header()
{
    static const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 1, 2};  // ELF32, big-endian
    // An ELF32 header is 52 bytes long, so every fixed offset used below lies inside the file.
    if (contents_.size() < 52 || std::memcmp(contents_.data(), ident, sizeof ident) != 0)
        throw std::runtime_error(path_ + ": not a big-endian ELF32 file");
    if (half(16) != type_executable || half(18) != machine_mips)
        throw std::runtime_error(path_ + ": not a MIPS executable");
    entry_ = word(24);
    // Table offset, entry count and entry size; the header stores the size before the count, hence
    // 44 ahead of 42.
    read_segments(word(28), half(44), half(42));
    const std::uint32_t sections = word(32);
    const std::uint32_t section_size = half(46);
    // A section table offset of zero means there is none: the file is still accepted, but has no
    // symbols.
    for (std::uint32_t i = 0; sections != 0 && i < half(48); ++i) {
        const std::uint32_t header = sections + i * section_size;
        if (word(header + 4) == section_type_symbol_table)
            read_symbols(header, word(header + 24), section_size);
    }
}

void elf_file::read_segments(std::uint32_t table, std::uint32_t count, std::uint32_t entry_size)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t header = table + i * entry_size;
        if (word(header) != program_type_load)
            continue;
        // The order is that of elf_segment, not of the file, so the virtual address at 8 precedes
        // the file offset at 4.
        const elf_segment segment{word(header + 8), word(header + 4), word(header + 16),
                                  word(header + 20)};
        // Loading relies on these tests: it copies file_size bytes from file_offset and zeroes
        // memory_size less file_size, which must not go below zero.
        if (segment.file_offset > contents_.size() ||
            segment.file_size > contents_.size() - segment.file_offset ||
            segment.file_size > segment.memory_size)
            throw std::runtime_error(path_ + ": segment outside the file");
        segments_.push_back(segment);
    }
}

// `header` is the symbol table's section header; `link` the section index
// of its string table.
void elf_file::read_symbols(std::uint32_t header, std::uint32_t link, std::uint32_t section_size)
{
    // Finds the section table again through the header, picks the string table's entry by its
    // index, and takes from offset 16 where its contents start.
    const std::uint32_t strings = word(word(32) + link * section_size + 16);
    const std::uint32_t table = word(header + 16);
    const std::uint32_t size = word(header + 20);
    // Entries are 16 bytes, and an incomplete one at the end is left out: a size of 40 gives two.
    for (std::uint32_t entry = table; entry + 16 <= table + size; entry += 16) {
        std::uint32_t name = strings + word(entry);
        std::string text;
        // A name ends at its zero byte or at the end of the file; one that starts past the end is
        // empty.
        while (name < contents_.size() && contents_[name] != 0)
            text.push_back(static_cast<char>(contents_[name++]));
        symbols_.emplace_back(text, word(entry + 4));
    }
}

std::optional<std::uint32_t> elf_file::symbol_value(const std::string& name) const
{
    // Where a name occurs more than once, the first in table order wins.
    for (const auto& [symbol, value] : symbols_) {
        if (symbol == name)
            return value;
    }
    return std::nullopt;
}
