// CP0 Config (register 16, select 0) as the board has it. The engine keeps
// a Config of its own that its interface cannot set, and a write changes
// only its K0 (bits 2 to 0), as on the core. So that a run can
// start from another Config, the board keeps its own word: a read gets it,
// a write changes its K0. Config1 (select 1) reads as the engine's, less
// FP (bit 0): the engine's core has an FPU, the 74Kc none. The reads and
// writes are hooked where they stand (instruction_sites.h).
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_session.h"
#include "tools/board_emulator/mips_instruction.h"

constexpr bool names_config(std::uint32_t word)
{
    return mips::rd(word) == 16 && mips::cp0_select(word) == 0;
}

constexpr bool is_config_read(std::uint32_t word)
{
    return mips::is_mfc0(word) && mips::rd(word) == 16 && mips::cp0_select(word) <= 1;
}

// Before an mfc0 of Config or Config1: its register is given the board's
// word once the instruction has run, by complete_config_read.
void begin_config_read(board_session& session, std::uint32_t word);

// Before the next instruction or block: the engine's run of the mfc0 is
// done, so the register can take the board's word.
void complete_config_read(board_session& session);

// Before an mtc0 of Config that writes `value`.
void write_config(board_session& session, std::uint32_t value);
