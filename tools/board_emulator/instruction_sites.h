// Instructions with a hook at their own address: the cache, sync and mtc0
// instructions that the trace reports, and the Config reads and writes
// that the board answers itself (cp0_config.h), with the instruction
// behind each read, where its result is put in place. Hooking every
// instruction would slow the whole run down, so only these get a hook,
// found in the blocks as they first come to run. A block holding one not
// hooked yet is stopped before it runs, the site hooked, the block's
// translation dropped, and the run resumed at the block.
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_session.h"

// With a trace, or a Config at entry other than the engine's own.
bool needs_instruction_sites(const emulator_options& options);

// Notes the block's unhooked sites in session.pending_sites.
bool has_unhooked_sites(board_session& session, std::uint32_t start, std::uint32_t size);

// Outside the engine's run only.
void hook_pending_sites(board_session& session);
