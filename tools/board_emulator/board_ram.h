// The board's RAM: one host buffer from physical address 0, shared with the
// CPU engine, so loading, checks and dumps read it directly. Addresses the
// CPU uses are KSEG0 or KSEG1 views of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

class board_ram {
public:
    board_ram(std::uint32_t size, std::uint8_t fill);

    std::uint32_t size() const { return size_; }
    std::uint8_t* bytes() { return bytes_.get(); }
    const std::uint8_t* bytes() const { return bytes_.get(); }

    // Physical offset of the `length` bytes at a KSEG0/KSEG1 address, when
    // they all lie in RAM.
    std::optional<std::uint32_t> offset_of(std::uint32_t address, std::uint32_t length = 1) const;

    // The big-endian word at a KSEG0/KSEG1 address; 0 outside RAM.
    std::uint32_t word_at(std::uint32_t address) const;

private:
    std::uint32_t size_;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// KSEG0 and KSEG1 are unmapped windows onto the low 512 MiB; anything else
// needs the TLB, which the board's boot path never sets up.
constexpr bool is_unmapped_segment(std::uint32_t address)
{
    return address >= 0x80000000 && address < 0xc0000000;
}

constexpr std::uint32_t physical_address(std::uint32_t address)
{
    return is_unmapped_segment(address) ? address & 0x1fffffff : address;
}
