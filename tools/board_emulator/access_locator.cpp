/*
 * Decodes the words of the running block and matches its loads or stores against a test on the
 * effective address, worked out from the live registers. The device lookup is the same search
 * started at session.block.next, which it moves past each match, so device callbacks must arrive
 * in the order of their instructions.
 */
#include "tools/board_emulator/access_locator.h"

std::uint32_t effective_address(uc_engine* engine, std::uint32_t word)
{
    return read_register(engine, UC_MIPS_REG_0 + static_cast<int>(mips::rs(word))) +
           static_cast<std::uint32_t>(mips::signed_immediate(word));
}

std::optional<located_access> find_block_access(board_session& session, std::uint32_t from,
                                                mips::access_direction direction,
                                                const access_test& fits)
{
    for (std::uint32_t pc = from; pc < session.block.end; pc += 4) {
        const std::uint32_t word = session.ram.word_at(pc);
        const mips::memory_access access = mips::decode_memory_access(word);
        if (access.direction != direction)
            continue;
        const std::uint32_t address = effective_address(session.engine, word);
        if (fits(access, address))
            return located_access{pc, address, access};
    }
    return std::nullopt;
}

std::optional<located_access> locate_device_access(board_session& session,
                                                   mips::access_direction direction,
                                                   std::uint32_t physical)
{
    const auto located = find_block_access(
        session, session.block.next, direction,
        [physical](const mips::memory_access& access, std::uint32_t address) {
            return physical_address(mips::bus_address(access, address)) == physical;
        });
    // With no match, next stays where it was, so a later access of the block is still searched for
    // from the same instruction.
    if (located)
        session.block.next = located->pc + 4;
    return located;
}
