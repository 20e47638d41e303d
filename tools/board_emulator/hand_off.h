// Control has reached the kernel load address after the loader ran at its
// link address: report the registers the kernel receives, compare the
// kernel with the expected one, and stop unless the kernel is to run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/board_emulator/board_session.h"

void hand_off(board_session& session);

// The first byte where RAM from the kernel load address differs from
// `expected`, described; nothing when they agree.
std::optional<std::string> compare_kernel(const board_ram& ram,
                                          const std::vector<std::uint8_t>& expected);
