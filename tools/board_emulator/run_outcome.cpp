/*
 * Translates the way a run ended into a process exit code and a summary line, using two switches
 * over the same outcome kinds.
 */
#include "tools/board_emulator/run_outcome.h"

int exit_code_of(outcome_kind kind)
{
    switch (kind) {
    case outcome_kind::hand_off: return exit_code::hand_off;
    case outcome_kind::kernel_end: return exit_code::kernel_end;
    case outcome_kind::halt: return exit_code::halt;
    case outcome_kind::kernel_mismatch: return exit_code::kernel_mismatch;
    // A run still marked as running has no recorded ending, so it is given the fault code and not
    // one that could pass for success.
    case outcome_kind::fault:
    case outcome_kind::running: break;
    }
    return exit_code::fault;
}

void print_outcome(const run_outcome& outcome, std::FILE* out)
{
    switch (outcome.kind) {
    case outcome_kind::hand_off:
        break;
    case outcome_kind::kernel_end:
        std::fprintf(out, "kernel end: pc=%08x\n", outcome.pc);
        break;
    case outcome_kind::halt:
        std::fprintf(out, "halt: pc=%08x\n", outcome.pc);
        break;
    case outcome_kind::kernel_mismatch:
        std::fprintf(out, "kernel mismatch: %s\n", outcome.what.c_str());
        break;
    case outcome_kind::fault:
    case outcome_kind::running:
        // This is the one summary that prints the address; for a run without a recorded ending it
        // shows whatever the outcome holds.
        std::fprintf(out, "fault: pc=%08x address=%08x %s\n", outcome.pc, outcome.address,
                     outcome.what.c_str());
        break;
    }
}
