// The console's layers below console_printf, private to console/ and its
// tests.
#pragma once

#include <cstdarg>
#include <cstdint>

// Sends the low 8 bits of character: waits for an empty transmit holding
// register, stores, and waits for it to empty again.
void uart_put_char(std::uint32_t character);

// Sends count bytes from run, a CR after every LF. A count of 0 or less and
// the end mark (count 1, byte NUL) send nothing and touch no register.
// The first word is never read.
void console_write(std::uint32_t unused, const char* run, std::int32_t count);

// Writes the field of value (base at least 2) from buffer[0] and returns its
// length: the larger of width and the digits plus sign. Writes nothing
// past the field, and no NUL.
std::uint32_t format_number(char* buffer, std::uint32_t value, std::uint32_t base,
                            std::uint32_t negative, std::int32_t width, std::uint32_t left_adjust,
                            char pad_char, std::uint32_t upper_case);

// The format engine behind console_printf; reads its words from arguments.
void lp_Print(const char* format, std::va_list arguments);
