// Trace of the cache and sync instructions. Hooking every instruction
// would slow the whole run down, so only the cache and sync instructions
// get a hook, each at its own address, found in the blocks as they first
// come to run. A block holding one not hooked yet is stopped before it
// runs, the site hooked, the block's translation dropped, and the run
// resumed at the block.
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_session.h"

// Notes the block's unhooked sites in session.pending_trace_sites.
bool has_unhooked_trace_sites(board_session& session, std::uint32_t start, std::uint32_t size);

// Outside the engine's run only.
void hook_pending_trace_sites(board_session& session);
