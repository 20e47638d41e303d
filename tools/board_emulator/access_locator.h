// The engine tells a memory callback the address and width of an access,
// but not reliably which instruction made it. The registers are up to
// date at that point, so the instruction is found in the running block:
// the first load or store, from a given instruction on, whose effective
// address (from the registers as they stand) fits the access.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "tools/board_emulator/board_session.h"
#include "tools/board_emulator/mips_instruction.h"

struct located_access {
    std::uint32_t pc;
    std::uint32_t address;  // effective (virtual) address
    mips::memory_access access;
};

using access_test = std::function<bool(const mips::memory_access&, std::uint32_t address)>;

std::optional<located_access> find_block_access(board_session& session, std::uint32_t from,
                                                mips::access_direction direction,
                                                const access_test& fits);

// A device access: searched from the first instruction not yet matched to
// one, so two accesses of one block are told apart.
std::optional<located_access> locate_device_access(board_session& session,
                                                   mips::access_direction direction,
                                                   std::uint32_t physical);

// The effective address of a load, store or cache instruction, from the
// registers as they stand.
std::uint32_t effective_address(uc_engine* engine, std::uint32_t word);
