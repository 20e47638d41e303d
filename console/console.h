// Serial console: formatted print, polled out of the UART.
#pragma once

// Prints format, taking one 32-bit word for each directive that converts a
// value ("b", "o", "O", "u", "U", "d", "D", "x", "X", "c"; the address of a
// NUL-terminated string for "s"), in the order of the directives. A literal
// run or field longer than 256 bytes stops the system with
// "fatal error in lp_Print!" and never returns.
void console_printf(const char* format, ...);
