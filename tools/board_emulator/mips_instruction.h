// Just enough MIPS32 instruction decoding for the board's checks: memory
// accesses (to find which instruction made a device access), the cache, sync
// and coprocessor-0 moves that the trace reports or the board answers, the
// wait that ends a kernel and the branch to itself that is a halt.
#pragma once

#include <cstdint>
#include <optional>

namespace mips {

constexpr std::uint32_t opcode(std::uint32_t word) { return word >> 26; }
constexpr std::uint32_t rs(std::uint32_t word) { return (word >> 21) & 31; }
constexpr std::uint32_t rt(std::uint32_t word) { return (word >> 16) & 31; }
constexpr std::uint32_t rd(std::uint32_t word) { return (word >> 11) & 31; }
constexpr std::int32_t signed_immediate(std::uint32_t word)
{
    return static_cast<std::int16_t>(word & 0xffff);
}

enum class access_direction { none, load, store };

struct memory_access {
    access_direction direction = access_direction::none;
    unsigned width = 0;  // bytes
    bool plain_word = false;    // lw or sw, the only forms a device register takes
    bool partial_word = false;  // lwl, lwr, swl, swr
    unsigned base = 0;
    std::int32_t offset = 0;
};

// Loads and stores of the integer unit and coprocessor 1; `cache` and `pref`
// touch no data and are not accesses.
memory_access decode_memory_access(std::uint32_t word);

// The address the access reaches the bus with: partial-word forms (lwl,
// lwr, swl, swr) go out as the aligned word that holds their byte.
std::uint32_t bus_address(const memory_access& access, std::uint32_t effective_address);

constexpr bool is_cache(std::uint32_t word) { return opcode(word) == 0x2f; }
constexpr bool is_sync(std::uint32_t word) { return (word & 0xfffff83f) == 0x0000000f; }
// mfc0 and mtc0: the general register in rt, the coprocessor-0 register in
// rd and its select in the low three bits.
constexpr bool is_mfc0(std::uint32_t word) { return (word & 0xffe007f8) == 0x40000000; }
constexpr bool is_mtc0(std::uint32_t word) { return (word & 0xffe007f8) == 0x40800000; }
constexpr std::uint32_t cp0_select(std::uint32_t word) { return word & 7; }
constexpr bool is_wait(std::uint32_t word) { return (word & 0xfe00003f) == 0x42000020; }
// sll $0,...: nop, ssnop and ehb; none changes anything a spin could test.
constexpr bool is_no_operation(std::uint32_t word) { return (word & 0xfc00f83f) == 0; }

// Target of a branch or jump that does not link, if `word` is one.
std::optional<std::uint32_t> plain_branch_target(std::uint32_t word, std::uint32_t address);

}  // namespace mips
