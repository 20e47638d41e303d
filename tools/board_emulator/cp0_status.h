// CP0 Status as the board's 74Kc has it. The engine's 74K core has an FPU,
// so a write there can set CU1 (bit 29) and FR (bit 26), which a core
// without one lacks. The engine ends its block after a Status write, as
// the mode may have changed, so the next block's start drops them before
// anything reads them. The engine chose that block with coprocessor 1
// usable; run afresh, its coprocessor-1 instructions fault as on the core.
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_session.h"
#include "tools/board_emulator/mips_instruction.h"

constexpr bool names_status(std::uint32_t word)
{
    return mips::rd(word) == 12 && mips::cp0_select(word) == 0;
}

// Before an mtc0 of Status.
void begin_status_write(board_session& session);

// At the start of a block: true if the block must run afresh, Status
// having just lost the FPU's bits.
bool complete_status_write(board_session& session);
