// The system-on-chip's UART as the loader may use it: 32-bit loads of the
// line status register and 32-bit stores to the transmit holding register,
// registers 4 bytes apart from physical 0x18020000. Every other access to
// its window is a fault naming the instruction.
#pragma once

#include "tools/board_emulator/board_session.h"

constexpr std::uint32_t uart_thr_offset = 0x00;
constexpr std::uint32_t uart_lsr_offset = 0x14;
// THRE and TEMT: the holding register and the shift register are empty.
constexpr std::uint32_t uart_lsr_idle = 0x60;
constexpr std::uint32_t uart_lsr_busy = 0x00;

// Throws std::runtime_error if the engine refuses the mapping.
void install_uart(board_session& session);
