// The seams between the loader logic and the machine it runs on. On the
// board they reach the hardware directly; the host build of the logic
// declares them only, and the tests supply recorders in their place.
#pragma once

#include <cstdint>

#include "board/board.h"

#if defined(__mips__)

// The only device access in the loader: one 32-bit register of the UART,
// n-th register at offset 4 * n, through the uncached window.
inline std::uint32_t uart_register_read(std::uint32_t offset)
{
    return *reinterpret_cast<volatile std::uint32_t*>(board::uart_base + offset);
}

inline void uart_register_write(std::uint32_t offset, std::uint32_t value)
{
    *reinterpret_cast<volatile std::uint32_t*>(board::uart_base + offset) = value;
}

// The loader's endless loop: a branch to itself, which nothing leaves with
// interrupts off.
[[noreturn]] inline void spin_forever()
{
    asm volatile(".set push\n\t.set noreorder\n\t1: b 1b\n\tnop\n\t.set pop");
    __builtin_unreachable();
}

// A caller's promise: checked in the host build, free on the board.
#define HOST_ASSERT(condition) ((void)0)

#else

std::uint32_t uart_register_read(std::uint32_t offset);
void uart_register_write(std::uint32_t offset, std::uint32_t value);
[[noreturn]] void spin_forever();

#include <cassert>
#define HOST_ASSERT(condition) assert(condition)

#endif
