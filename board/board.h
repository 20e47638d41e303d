// Board constants for C++ code.
#pragma once

#include <cstdint>

#include "board/board_constants.h"

namespace board {

constexpr std::uint32_t link_address = BOARD_LINK_ADDRESS;
constexpr std::uint32_t kernel_load_address = BOARD_KERNEL_LOAD_ADDRESS;
constexpr std::uint32_t kernel_room = BOARD_KERNEL_ROOM;
constexpr std::uint32_t uart_base = BOARD_UART_BASE;
constexpr std::uint32_t cache_line_size = BOARD_CACHE_LINE_SIZE;
constexpr std::uint32_t stack_size = BOARD_STACK_SIZE;
constexpr std::uint32_t initial_stack_offset = BOARD_INITIAL_STACK_OFFSET;
constexpr std::uint32_t global_block_size = BOARD_GLOBAL_BLOCK_SIZE;

// 0x81800000 - 0x80060000 = 0x017A0000, so a kernel that fills its room ends just below the
// running image.
static_assert(link_address - kernel_load_address == kernel_room);
// Masking an address down to its line, as the cache write-back does, works only for a power of
// two.
static_assert((cache_line_size & (cache_line_size - 1)) == 0);
static_assert(link_address % cache_line_size == 0);

}  // namespace board
