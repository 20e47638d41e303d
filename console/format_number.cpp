#include "board/platform.h"
#include "console/console_layers.h"

namespace {

// Reverses the bytes from first to last, both included.
void reverse_bytes(char* first, char* last)
{
    while (first < last) {
        const char byte = *first;
        *first++ = *last;
        *last-- = byte;
    }
}

}  // namespace

// The field is built back to front (digits least significant first, then the
// sign, then the fill) and put in reading order by one reversal, so no
// second buffer is needed.
std::uint32_t format_number(char* buffer, std::uint32_t value, std::uint32_t base,
                            std::uint32_t negative, std::int32_t width, std::uint32_t left_adjust,
                            char pad_char, std::uint32_t upper_case)
{
    HOST_ASSERT(base >= 2);
    const char letter_zero = (upper_case ? 'A' : 'a') - 10;
    char* produced_end = buffer;
    for (;;) {
        const std::uint32_t digit = value % base;
        *produced_end++ = static_cast<char>(digit + (digit < 10 ? '0' : letter_zero));
        if (value < base)
            break;
        value /= base;
    }
    if (negative)
        *produced_end++ = '-';
    const std::int32_t produced = static_cast<std::int32_t>(produced_end - buffer);
    const std::int32_t length = width > produced ? width : produced;
    char* const field_end = buffer + length;

    // Zero fill goes between the sign and the digits: the fill overwrites the
    // sign, which then moves to the far end.
    const bool sign_first = !left_adjust && negative && pad_char == '0';
    if (left_adjust)
        pad_char = ' ';
    for (char* fill = sign_first ? produced_end - 1 : produced_end; fill < field_end; ++fill)
        *fill = pad_char;
    if (sign_first)
        field_end[-1] = '-';
    // Left-adjusted, only the digits and sign turn round; the spaces stay behind.
    reverse_bytes(buffer, (left_adjust ? produced_end : field_end) - 1);
    return static_cast<std::uint32_t>(length);
}
