/*
 * Turns KSEG0 and KSEG1 addresses into checked offsets within one host buffer, and puts big-endian
 * words together byte by byte, whatever the host's byte order.
 */
#include "tools/board_emulator/board_ram.h"

#include <cstring>

board_ram::board_ram(std::uint32_t size, std::uint8_t fill)
    : size_(size), bytes_(new std::uint8_t[size])
{
    std::memset(bytes_.get(), fill, size);
}

std::optional<std::uint32_t> board_ram::offset_of(std::uint32_t address, std::uint32_t length) const
{
    if (!is_unmapped_segment(address))
        return std::nullopt;
    const std::uint32_t offset = physical_address(address);
    // The first test keeps size_ - offset from wrapping; a sum of offset and length could
    // overflow.
    if (offset >= size_ || length > size_ - offset)
        return std::nullopt;
    return offset;
}

std::uint32_t board_ram::word_at(std::uint32_t address) const
{
    const auto offset = offset_of(address, 4);
    if (!offset)
        return 0;
    const std::uint8_t* p = bytes_.get() + *offset;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
