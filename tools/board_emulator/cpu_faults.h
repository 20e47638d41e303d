// CPU exceptions and accesses outside RAM and the UART end the run as a
// fault: the board has no handler the loader could rely on.
#pragma once

#include "tools/board_emulator/board_session.h"

void install_fault_hooks(board_session& session);
