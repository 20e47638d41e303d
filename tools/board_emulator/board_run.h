// One run of the board: set up RAM, the image, the CPU and the UART, run
// until an outcome, report it, and give the exit code.
#pragma once

#include "tools/board_emulator/options.h"

// Throws std::runtime_error on a file or set-up error.
int run_board(const emulator_options& options);
