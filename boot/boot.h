// Start-up and boot sequence: from the boot loader's jump to the kernel.
#pragma once

#include <cstdint>

#include "board/board.h"

// Entered once by startup at the link address, with a0-a3 as the board's
// boot loader passed them; ends in the kernel or in halt_system.
extern "C" [[noreturn]] void run_boot_sequence(std::uint32_t a0, std::uint32_t a1,
                                               std::uint32_t a2, std::uint32_t a3);

// "\nSystem halted!\n", then a branch to itself.
[[noreturn]] void halt_system();

// Writes back and invalidates the data cache, then invalidates the
// instruction cache, for every 32-byte line from the one holding first
// through the one holding its last byte. length must be at least 1.
void writeback_cache_range(std::uint32_t first, std::uint32_t length);
