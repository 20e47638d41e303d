// The board's boot loader: places the delivered image in RAM, by the ELF
// file's loadable segments or as a flat image at a given address, and
// tells where to enter it.
#pragma once

#include <cstdint>

#include "tools/board_emulator/board_ram.h"
#include "tools/board_emulator/options.h"

// Returns the entry address. Throws std::runtime_error on a file that
// cannot be read, is not of the kind the options say, or does not fit in
// RAM.
std::uint32_t load_image(const emulator_options& options, board_ram& ram);
