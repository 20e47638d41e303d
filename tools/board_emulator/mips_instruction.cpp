/*
 * Decodes single MIPS instruction words without any state of its own. Memory accesses are looked
 * up by opcode in a table that gives direction, width and form, while branch targets are computed
 * from the word and its address. A word that is not of the wanted kind gives a result with
 * direction none, or no target.
 */
#include "tools/board_emulator/mips_instruction.h"

namespace mips {

namespace {

struct access_form {
    std::uint32_t opcode;
    access_direction direction;
    unsigned width;
    bool plain_word;
    bool partial_word = false;
};

// Only lw and sw are marked plain: ll, sc, lwc1 and swc1 are also 4 bytes wide but do not count as
// plain words.
constexpr access_form access_forms[] = {
    {0x20, access_direction::load, 1, false},   // lb
    {0x21, access_direction::load, 2, false},   // lh
    {0x22, access_direction::load, 4, false, true},   // lwl
    {0x23, access_direction::load, 4, true},    // lw
    {0x24, access_direction::load, 1, false},   // lbu
    {0x25, access_direction::load, 2, false},   // lhu
    {0x26, access_direction::load, 4, false, true},   // lwr
    {0x28, access_direction::store, 1, false},  // sb
    {0x29, access_direction::store, 2, false},  // sh
    {0x2a, access_direction::store, 4, false, true},  // swl
    {0x2b, access_direction::store, 4, true},   // sw
    {0x2e, access_direction::store, 4, false, true},  // swr
    {0x30, access_direction::load, 4, false},   // ll
    {0x31, access_direction::load, 4, false},   // lwc1
    {0x35, access_direction::load, 8, false},   // ldc1
    {0x38, access_direction::store, 4, false},  // sc
    {0x39, access_direction::store, 4, false},  // swc1
    {0x3d, access_direction::store, 8, false},  // sdc1
};

}  // namespace

memory_access decode_memory_access(std::uint32_t word)
{
    for (const access_form& form : access_forms) {
        if (form.opcode == opcode(word))
            return {form.direction, form.width, form.plain_word, form.partial_word, rs(word),
                    signed_immediate(word)};
    }
    return {};
}

std::uint32_t bus_address(const memory_access& access, std::uint32_t effective_address)
{
    // Clearing the low two bits turns an address ending in 0x17 into one ending in 0x14.
    return access.partial_word ? effective_address & ~3u : effective_address;
}

std::optional<std::uint32_t> plain_branch_target(std::uint32_t word, std::uint32_t address)
{
    // MIPS targets are relative to the delay slot, the instruction after the branch.
    const std::uint32_t next = address + 4;
    switch (opcode(word)) {
    case 0x02:  // j
        return (next & 0xf0000000) | ((word & 0x03ffffff) << 2);
    case 0x04:  // beq
    case 0x05:  // bne
    case 0x06:  // blez
    case 0x07:  // bgtz
        // The shift is done unsigned so that a negative offset wraps as intended. An immediate of
        // -1 at 0x80060010 gives 0x80060014 - 4, the branch itself.
        return next + (static_cast<std::uint32_t>(signed_immediate(word)) << 2);
    case 0x01:  // bltz, bgez
        // The rt field selects the operation under this opcode; other values include the linking
        // forms, which must not count as plain branches.
        if (rt(word) == 0 || rt(word) == 1)
            return next + (static_cast<std::uint32_t>(signed_immediate(word)) << 2);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace mips
