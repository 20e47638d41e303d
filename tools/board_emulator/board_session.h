// Everything one run of the board shares between the engine's callbacks.
#pragma once

#include <unicorn/unicorn.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <unordered_set>
#include <vector>

#include "board/board.h"
#include "tools/board_emulator/board_ram.h"
#include "tools/board_emulator/options.h"
#include "tools/board_emulator/run_outcome.h"

// The reference board's addresses, as the loader is built for them.
constexpr std::uint32_t link_address = board::link_address;
constexpr std::uint32_t kernel_load_address = board::kernel_load_address;
constexpr std::uint32_t uart_virtual_base = board::uart_base;
constexpr std::uint32_t uart_physical_base = physical_address(board::uart_base);
constexpr std::uint32_t uart_window_size = 0x1000;

// Start-up runs from the entry until the first block at or above the link
// address; decode from the decoder's entry until it returns to its caller;
// rest is the others up to the hand-off; the kernel's own are not counted.
enum class boot_phase { startup, decode, rest, kernel };

// The translated block that is running: callbacks made during it find
// their instruction between `next` and `end`.
struct running_block {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t next = 0;  // first instruction not yet matched to a device access
};

struct pending_config_read {
    std::uint32_t register_number;
    std::uint32_t select;
};

struct board_session {
    board_session(const emulator_options& options, board_ram& ram)
        : options(options), ram(ram), config(options.config)
    {
    }

    const emulator_options& options;
    board_ram& ram;
    uc_engine* engine = nullptr;
    std::FILE* console = stdout;
    std::FILE* trace = nullptr;
    std::vector<std::uint8_t> expected_kernel;
    std::chrono::steady_clock::time_point deadline;

    run_outcome outcome;
    running_block block;
    boot_phase phase = boot_phase::startup;
    std::uint32_t decode_entry = 1;  // never a block address without --symbols
    std::uint32_t decode_return = 1;
    std::array<std::uint64_t, 4> phase_counts{};  // by boot_phase
    std::uint64_t executed = 0;
    std::uint64_t blocks_seen = 0;
    std::uint32_t previous_block = 1;
    bool previous_block_checked = false;
    std::uint32_t uart_busy_remaining = 0;

    // instructions with a hook of their own (instruction_sites.h), those
    // found in a block that must be hooked before it runs, and the blocks
    // the engine has translated that have not run since
    std::unordered_set<std::uint32_t> hooked_sites;
    std::vector<std::uint32_t> pending_sites;
    std::optional<std::uint32_t> restart_at;
    std::vector<std::uint32_t> translated_blocks;

    // the board's CP0 Config, and an mfc0 of Config or Config1 that has
    // run but whose register has not yet been given the board's word
    // (cp0_config.h)
    std::uint32_t config = 0;
    std::optional<pending_config_read> config_read;

    // an mtc0 of Status has run, which the next block corrects (cp0_status.h)
    bool status_written = false;
};

std::uint32_t read_register(uc_engine* engine, int reg);

// Records the run's ending (the first one wins) and stops the engine.
void end_run(board_session& session, outcome_kind kind, std::uint32_t pc,
             std::uint32_t address = 0, std::string what = {});
