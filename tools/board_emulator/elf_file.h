// A big-endian ELF32 MIPS executable, read whole: its loadable segments,
// entry point and symbol table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct elf_segment {
    std::uint32_t address;  // virtual address
    std::uint32_t file_offset;
    std::uint32_t file_size;
    std::uint32_t memory_size;
};

// The file starts as every ELF file does, whatever its class and byte order.
bool is_elf(const std::vector<std::uint8_t>& contents);

class elf_file {
public:
    // Throw std::runtime_error naming the file and the fault.
    explicit elf_file(const std::string& path);
    elf_file(const std::string& path, std::vector<std::uint8_t> contents);

    std::uint32_t entry() const { return entry_; }
    const std::vector<elf_segment>& loadable_segments() const { return segments_; }
    const std::vector<std::uint8_t>& contents() const { return contents_; }
    std::optional<std::uint32_t> symbol_value(const std::string& name) const;

private:
    std::uint32_t half(std::uint32_t offset) const;
    std::uint32_t word(std::uint32_t offset) const;
    void read_header();
    void read_segments(std::uint32_t table, std::uint32_t count, std::uint32_t entry_size);
    void read_symbols(std::uint32_t header, std::uint32_t link, std::uint32_t section_size);

    std::string path_;
    std::vector<std::uint8_t> contents_;
    std::uint32_t entry_ = 0;
    std::vector<elf_segment> segments_;
    std::vector<std::pair<std::string, std::uint32_t>> symbols_;
};
