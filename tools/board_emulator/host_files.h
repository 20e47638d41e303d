// Whole-file reads and writes on the host; both throw std::runtime_error
// naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::uint8_t* bytes, std::size_t size);
