// elf_wrap IMAGE OUT: wraps the flat loader image in the delivered ELF32
// big-endian MIPS executable. The file describes the image alone, at the
// kernel load address where the board's boot loader places it: one
// read-and-execute segment, the sections .text, .symtab, .strtab and
// .shstrtab, and the symbols startup and _binary_loader_bin_{start,end,size}.
// Every field is written explicitly, most significant byte first.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "tools/whole_file.h"

namespace {

// ELF constants, as the format defines them.
constexpr std::uint8_t elf_class_32 = 1;
constexpr std::uint8_t elf_data_big_endian = 2;
constexpr std::uint8_t elf_version_current = 1;
constexpr std::uint16_t elf_type_executable = 2;
constexpr std::uint16_t elf_machine_mips = 8;
constexpr std::uint32_t segment_load = 1;
constexpr std::uint32_t segment_read_execute = 4 | 1;  // PF_R | PF_X
constexpr std::uint32_t section_progbits = 1;
constexpr std::uint32_t section_symtab = 2;
constexpr std::uint32_t section_strtab = 3;
constexpr std::uint32_t section_alloc_execute = 2 | 4;  // SHF_ALLOC | SHF_EXECINSTR
constexpr std::uint16_t section_index_absolute = 0xfff1;
constexpr std::uint8_t symbol_local_section = 3;    // STB_LOCAL, STT_SECTION
constexpr std::uint8_t symbol_global_notype = 0x10; // STB_GLOBAL, STT_NOTYPE

constexpr std::uint32_t elf_header_size = 52;
constexpr std::uint32_t program_header_size = 32;
constexpr std::uint32_t section_header_size = 40;
constexpr std::uint32_t symbol_size = 16;
constexpr std::uint32_t image_offset = 0x1000;  // also the segment's alignment

// Section indices, in table order.
constexpr std::uint16_t text_index = 1;
constexpr std::uint32_t strtab_index = 3;
constexpr std::uint16_t shstrtab_index = 4;
constexpr std::uint16_t section_count = 5;
// .symtab's first global symbol: the null and the section symbol are local.
constexpr std::uint32_t first_global_symbol = 2;

// Both string tables: a NUL, then each name NUL-terminated; the offsets
// are where each name starts.
constexpr char strtab[] = "\0startup\0_binary_loader_bin_size\0_binary_loader_bin_start\0"
                          "_binary_loader_bin_end";
constexpr std::uint32_t strtab_size = sizeof strtab;
static_assert(strtab_size == 81);
constexpr std::uint32_t name_startup = 1;
constexpr std::uint32_t name_bin_size = 9;
constexpr std::uint32_t name_bin_start = 33;
constexpr std::uint32_t name_bin_end = 58;

constexpr char shstrtab[] = "\0.symtab\0.strtab\0.shstrtab\0.text";
constexpr std::uint32_t shstrtab_size = sizeof shstrtab;
static_assert(shstrtab_size == 33);
constexpr std::uint32_t name_symtab = 1;
constexpr std::uint32_t name_strtab = 9;
constexpr std::uint32_t name_shstrtab = 17;
constexpr std::uint32_t name_text = 27;

constexpr std::uint32_t symbol_count = 6;
constexpr std::uint32_t symtab_size = symbol_count * symbol_size;

constexpr std::uint32_t align4(std::uint32_t offset) { return (offset + 3) & ~3u; }

class big_endian_file {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value)
    {
        u8(static_cast<std::uint8_t>(value >> 8));
        u8(static_cast<std::uint8_t>(value));
    }
    void u32(std::uint32_t value)
    {
        u16(static_cast<std::uint16_t>(value >> 16));
        u16(static_cast<std::uint16_t>(value));
    }
    void raw(const std::uint8_t* data, std::size_t size) { bytes_.insert(bytes_.end(), data, data + size); }
    void zeros_to(std::uint32_t offset) { bytes_.resize(offset, 0); }
    std::uint32_t offset() const { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// File offsets of everything behind the image, which follow from its length.
struct file_layout {
    std::uint32_t image_size;
    std::uint32_t symtab_offset;
    std::uint32_t strtab_offset;
    std::uint32_t shstrtab_offset;
    std::uint32_t section_headers_offset;
};

file_layout lay_out(std::uint32_t image_size)
{
    file_layout layout{};
    layout.image_size = image_size;
    layout.symtab_offset = align4(image_offset + image_size);
    layout.strtab_offset = layout.symtab_offset + symtab_size;
    layout.shstrtab_offset = layout.strtab_offset + strtab_size;
    layout.section_headers_offset = align4(layout.shstrtab_offset + shstrtab_size);
    return layout;
}

void write_elf_header(big_endian_file& file, const file_layout& layout)
{
    const std::uint8_t identification[16] = {0x7f, 'E', 'L', 'F', elf_class_32, elf_data_big_endian,
                                             elf_version_current};  // OS ABI 0, ABI version 0
    file.raw(identification, sizeof identification);
    file.u16(elf_type_executable);
    file.u16(elf_machine_mips);
    file.u32(elf_version_current);
    file.u32(board::kernel_load_address);  // entry: startup, the image's first byte
    file.u32(elf_header_size);             // program header table directly behind
    file.u32(layout.section_headers_offset);
    file.u32(0);  // no architecture or ABI flags
    file.u16(elf_header_size);
    file.u16(program_header_size);
    file.u16(1);
    file.u16(section_header_size);
    file.u16(section_count);
    file.u16(shstrtab_index);
}

void write_program_header(big_endian_file& file, const file_layout& layout)
{
    file.u32(segment_load);
    file.u32(image_offset);
    file.u32(board::kernel_load_address);  // virtual
    file.u32(board::kernel_load_address);  // physical
    file.u32(layout.image_size);           // file size
    file.u32(layout.image_size);           // memory size: nothing zero-filled
    file.u32(segment_read_execute);
    file.u32(image_offset);
}

void write_symbol(big_endian_file& file, std::uint32_t name, std::uint32_t value, std::uint8_t info,
                  std::uint16_t section)
{
    file.u32(name);
    file.u32(value);
    file.u32(0);  // size
    file.u8(info);
    file.u8(0);   // default visibility
    file.u16(section);
}

void write_symbols(big_endian_file& file, const file_layout& layout)
{
    const std::uint32_t start = board::kernel_load_address;
    write_symbol(file, 0, 0, 0, 0);
    write_symbol(file, 0, start, symbol_local_section, text_index);
    write_symbol(file, name_startup, start, symbol_global_notype, text_index);
    write_symbol(file, name_bin_size, layout.image_size, symbol_global_notype, section_index_absolute);
    write_symbol(file, name_bin_start, start, symbol_global_notype, text_index);
    write_symbol(file, name_bin_end, start + layout.image_size, symbol_global_notype, text_index);
}

struct section_header {
    std::uint32_t name, type, flags, address, offset, size, link, info, alignment, entry_size;
};

void write_section_headers(big_endian_file& file, const file_layout& layout)
{
    const section_header headers[section_count] = {
        {},
        {name_text, section_progbits, section_alloc_execute, board::kernel_load_address, image_offset,
         layout.image_size, 0, 0, 1, 0},
        {name_symtab, section_symtab, 0, 0, layout.symtab_offset, symtab_size, strtab_index,
         first_global_symbol, 4, symbol_size},
        {name_strtab, section_strtab, 0, 0, layout.strtab_offset, strtab_size, 0, 0, 1, 0},
        {name_shstrtab, section_strtab, 0, 0, layout.shstrtab_offset, shstrtab_size, 0, 0, 1, 0},
    };
    for (const section_header& header : headers) {
        for (std::uint32_t field : {header.name, header.type, header.flags, header.address, header.offset,
                                    header.size, header.link, header.info, header.alignment,
                                    header.entry_size})
            file.u32(field);
    }
}

std::vector<std::uint8_t> wrap_image(const std::vector<std::uint8_t>& image)
{
    const file_layout layout = lay_out(static_cast<std::uint32_t>(image.size()));
    big_endian_file file;
    write_elf_header(file, layout);
    write_program_header(file, layout);
    file.zeros_to(image_offset);
    file.raw(image.data(), image.size());
    file.zeros_to(layout.symtab_offset);
    write_symbols(file, layout);
    file.raw(reinterpret_cast<const std::uint8_t*>(strtab), strtab_size);
    file.raw(reinterpret_cast<const std::uint8_t*>(shstrtab), shstrtab_size);
    file.zeros_to(layout.section_headers_offset);
    write_section_headers(file, layout);
    return file.bytes();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: elf_wrap IMAGE OUT\n");
        return 2;
    }
    try {
        const std::vector<std::uint8_t> image = read_whole_file(argv[1]);
        if (image.empty())
            throw tool_error(std::string("image ") + argv[1] + " is empty");
        // The image must end at or below the link address, where it runs.
        if (image.size() > board::kernel_room)
            throw tool_error(std::string("image ") + argv[1] + " is " + std::to_string(image.size()) +
                             " bytes, more than the " + std::to_string(board::kernel_room) +
                             " bytes below the link address");
        write_whole_file(argv[2], wrap_image(image));
    } catch (const tool_error& error) {
        std::fprintf(stderr, "elf_wrap: %s\n", error.what());
        return 1;
    }
    return 0;
}
