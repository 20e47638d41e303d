// The CPU as the board's boot loader leaves it: a big-endian MIPS32 74K
// core in kernel mode, RAM at physical 0, and the registers at the jump to
// the image.
#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <memory>

#include "tools/board_emulator/board_ram.h"
#include "tools/board_emulator/options.h"

struct engine_closer {
    void operator()(uc_engine* engine) const { uc_close(engine); }
};
using engine_handle = std::unique_ptr<uc_engine, engine_closer>;

// Throws std::runtime_error if the engine cannot be set up.
engine_handle create_board_cpu(board_ram& ram);

// a0 to a3 the boot arguments, t9 the entry (the boot loader jumps through
// it), sp a stack of the boot loader's, ra an address in the boot ROM, so
// a return to the boot loader faults, and every other register a value
// that faults when used as an address, so nothing relies on it. CP0 Status
// as the options give it; Config is the board's own (cp0_config.h).
void set_entry_registers(uc_engine* engine, const emulator_options& options, std::uint32_t entry);
