// The emulator's command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// CP0 Status as the 74Kc comes out of reset (BEV and ERL) and Config as the
// engine's 74K core does, which the board gives unless told otherwise, and
// the Status bits the 74Kc has (a write drops the others).
constexpr std::uint32_t core_reset_status = 0x00400004;
constexpr std::uint32_t core_reset_config = 0x80008482;
constexpr std::uint32_t core_status_bits = 0x1378ff1f;

struct emulator_options {
    std::string image;
    bool flat = false;
    std::uint32_t load_address = 0x80060000;
    std::uint32_t ram_size = 64u << 20;
    std::uint8_t ram_fill = 0xa5;
    // argc, argv, envp and the RAM size, as a boot loader would pass them;
    // the loader must hand them on untouched and never read through them.
    std::array<std::uint32_t, 4> arguments = {0x00000003, 0x83fbe000, 0x83fbe100, 0x04000000};
    // what the board's boot loader left in CP0 Status and Config
    std::uint32_t status = core_reset_status;
    std::uint32_t config = core_reset_config;
    std::uint32_t uart_busy_polls = 0;
    std::string console;  // empty: stdout
    std::string trace;
    bool count = false;
    std::string symbols;
    std::string expect_kernel;
    bool run_kernel = false;
    std::string dump_ram;
    std::uint64_t max_instructions = 20'000'000'000;
    double timeout_seconds = 120;
};

// Throws std::invalid_argument with a message fit for the user.
emulator_options parse_options(int argc, char** argv);

extern const char usage_text[];
