// How a run on the board ends, with the exit code and the one-line summary
// that go with each ending.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum class outcome_kind { running, hand_off, kernel_end, halt, fault, kernel_mismatch };

struct run_outcome {
    outcome_kind kind = outcome_kind::running;
    std::uint32_t pc = 0;
    std::uint32_t address = 0;
    std::string what;  // a fault's description, a mismatch's details
};

namespace exit_code {
constexpr int hand_off = 0;
constexpr int usage = 2;
constexpr int kernel_end = 10;
constexpr int halt = 11;
constexpr int fault = 12;
constexpr int kernel_mismatch = 13;
}  // namespace exit_code

int exit_code_of(outcome_kind kind);

// The summary line on `out`; nothing for a hand-off, whose line is printed
// when it happens.
void print_outcome(const run_outcome& outcome, std::FILE* out);
