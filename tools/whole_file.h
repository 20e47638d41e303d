// Whole-file input and output for the host tools. Failures throw
// tool_error with a one-line message naming the file and the problem.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct tool_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> read_whole_file(const std::string& path);

// Writes a temporary beside path and renames it over path, so a failure
// leaves no partial or new file behind.
void write_whole_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
