/*
 * Reads the image whole and copies it into RAM, by ELF segments or as one flat block. Each
 * destination first goes through place, which turns a virtual address into an offset in RAM or
 * throws, so a range that does not fit is never partly written. Segments copied before a failing
 * one stay in RAM.
 */
#include "tools/board_emulator/image_loading.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "tools/board_emulator/elf_file.h"
#include "tools/whole_file.h"

namespace {

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

std::uint32_t place(board_ram& ram, const std::string& path, std::uint32_t address,
                    std::uint32_t size)
{
    // Asks about the whole range, not just its first byte, as callers write all of it from the
    // offset returned.
    const auto offset = ram.offset_of(address, size);
    if (!offset)
        throw std::runtime_error(path + ": " + std::to_string(size) + " bytes at " + hex(address) +
                                 " do not fit in RAM (KSEG0/KSEG1 over " +
                                 std::to_string(ram.size()) + " bytes)");
    return *offset;
}

std::uint32_t load_elf(const std::string& path, std::vector<std::uint8_t> file, board_ram& ram)
{
    // Tested ahead of elf_file, whose own error would not tell the user about --flat.
    if (!is_elf(file))
        throw std::runtime_error(path + ": not an ELF file; for a flat image give --flat, and "
                                        "--load-address if it is not loaded at 0x80060000");
    const elf_file elf(path, std::move(file));
    if (elf.loadable_segments().empty())
        throw std::runtime_error(path + ": no loadable segment");
    for (const elf_segment& segment : elf.loadable_segments()) {
        // Such a segment takes up no RAM, so its address is not checked either.
        if (segment.memory_size == 0)
            continue;
        // The size in memory, not in the file, since the zeroed tail must fit too.
        const std::uint32_t offset = place(ram, path, segment.address, segment.memory_size);
        std::memcpy(ram.bytes() + offset, elf.contents().data() + segment.file_offset,
                    segment.file_size);
        // With file_size 0x100 and memory_size 0x180, the last 0x80 bytes are cleared. RAM may
        // hold anything there otherwise, and the program expects zeros.
        std::memset(ram.bytes() + offset + segment.file_size, 0,
                    segment.memory_size - segment.file_size);
    }
    return elf.entry();
}

std::uint32_t load_flat(const std::string& path, const std::vector<std::uint8_t>& image,
                        std::uint32_t address, board_ram& ram)
{
    if (is_elf(image))
        throw std::runtime_error(path + ": an ELF file, loaded by its program headers: drop --flat");
    if (image.empty())
        throw std::runtime_error(path + ": empty image");
    // Keeps the cast below exact: an image of 4 GiB and 16 bytes would otherwise be placed as 16
    // bytes but copied in full.
    if (image.size() > 0xffffffffu)
        throw std::runtime_error(path + ": too large");
    const auto size = static_cast<std::uint32_t>(image.size());
    const std::uint32_t offset = place(ram, path, address, size);
    std::memcpy(ram.bytes() + offset, image.data(), image.size());
    return address;
}

}  // namespace

std::uint32_t load_image(const emulator_options& options, board_ram& ram)
{
    std::vector<std::uint8_t> file = read_whole_file(options.image);
    return options.flat ? load_flat(options.image, file, options.load_address, ram)
                        : load_elf(options.image, std::move(file), ram);
}
