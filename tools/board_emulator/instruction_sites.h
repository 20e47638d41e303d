// Instructions with a hook at their own address: the Config reads and
// writes that the board answers itself (cp0_config.h), with the instruction
// behind each read, where its result is put in place, the Status writes it
// corrects (cp0_status.h), and with a trace also the cache, sync and mtc0
// instructions it reports. Hooking every instruction would slow the whole
// run down, so only these get a hook, found in each block the engine
// translates, before it first runs. A block holding one not hooked yet is
// stopped before it runs, the site hooked, the block's translation
// dropped, and the run resumed at the block.
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_session.h"

// The engine reports every translation but that of the first block run
// after a start, which the caller notes.
void install_translation_hook(board_session& session);
void note_translated_block(board_session& session, std::uint32_t address);

// Notes the block's unhooked sites in session.pending_sites, if the engine
// has translated it since it last ran.
bool has_unhooked_sites(board_session& session, std::uint32_t start, std::uint32_t size);

// Outside the engine's run only.
void hook_pending_sites(board_session& session);
