#include "tools/board_emulator/access_locator.h"

std::uint32_t effective_address(uc_engine* engine, std::uint32_t word)
{
    return read_register(engine, UC_MIPS_REG_0 + static_cast<int>(mips::rs(word))) +
           static_cast<std::uint32_t>(mips::signed_immediate(word));
}

std::optional<located_access> locate_device_access(board_session& session,
                                                   mips::access_direction direction,
                                                   std::uint32_t physical)
{
    running_block& block = session.block;
    for (std::uint32_t pc = block.next; pc < block.end; pc += 4) {
        const std::uint32_t word = session.ram.word_at(pc);
        const mips::memory_access access = mips::decode_memory_access(word);
        if (access.direction != direction)
            continue;
        const std::uint32_t address = effective_address(session.engine, word);
        if (physical_address(mips::bus_address(access, address)) == physical) {
            block.next = pc + 4;
            return located_access{pc, address, access};
        }
    }
    return std::nullopt;
}
