// The engine's per-block callback: the one place that sees every block
// before it runs. It completes a Config read (cp0_config.h) and a Status
// write (cp0_status.h), follows the boot phases and counts instructions,
// detects the hand-off and a branch-to-self spin, and enforces the limits.
#pragma once

#include <string>

#include "tools/board_emulator/board_session.h"

void install_block_monitor(board_session& session);

std::string time_limit_text(const board_session& session);
