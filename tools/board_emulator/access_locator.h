// The engine tells a device callback only the address and width of an
// access, not which instruction made it. The registers are up to date at
// that point, so the instruction is the first load or store of the running
// block, past those already matched, whose effective address hits the
// device.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/board_emulator/board_session.h"
#include "tools/board_emulator/mips_instruction.h"

struct located_access {
    std::uint32_t pc;
    std::uint32_t address;  // effective (virtual) address
    mips::memory_access access;
};

std::optional<located_access> locate_device_access(board_session& session,
                                                   mips::access_direction direction,
                                                   std::uint32_t physical);

// The effective address of a load, store or cache instruction, from the
// registers as they stand.
std::uint32_t effective_address(uc_engine* engine, std::uint32_t word);
