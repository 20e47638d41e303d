// The emulated reference board: runs a delivered loader image as the
// board would and reports how the run ended (see options.cpp for the
// command line and run_outcome.h for the exit codes).
#include <cstdio>
#include <stdexcept>

#include "tools/board_emulator/board_run.h"
#include "tools/board_emulator/options.h"
#include "tools/board_emulator/run_outcome.h"

int main(int argc, char** argv)
{
    emulator_options options;
    try {
        options = parse_options(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "board_emulator: %s\n%s", error.what(), usage_text);
        return exit_code::usage;
    }
    try {
        return run_board(options);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "board_emulator: %s\n", error.what());
        return exit_code::usage;
    }
}
