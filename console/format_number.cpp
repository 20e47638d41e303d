#include "board/platform.h"
#include "console/console_layers.h"

namespace {

// Reverses buffer[0 .. count - 1] in place.
void reverse_bytes(char* buffer, std::int32_t count)
{
    for (std::int32_t front = 0, back = count - 1; front < back; ++front, --back) {
        const char byte = buffer[front];
        buffer[front] = buffer[back];
        buffer[back] = byte;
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
    std::int32_t length = 0;
    for (;;) {
        const std::uint32_t digit = value % base;
        buffer[length++] = static_cast<char>(digit + (digit < 10 ? '0' : letter_zero));
        if (value < base)
            break;
        value /= base;
    }
    if (negative)
        buffer[length++] = '-';
    const std::int32_t digits_and_sign = length;
    if (width > length)
        length = width;

    // Zero fill goes between the sign and the digits: the fill overwrites the
    // sign, which then moves to the far end.
    const bool sign_first = !left_adjust && negative && pad_char == '0';
    if (left_adjust)
        pad_char = ' ';
    for (std::int32_t index = digits_and_sign - (sign_first ? 1 : 0); index < length; ++index)
        buffer[index] = pad_char;
    if (sign_first)
        buffer[length - 1] = '-';
    // Left-adjusted, only the digits and sign turn round; the spaces stay behind.
    reverse_bytes(buffer, left_adjust ? digits_and_sign : length);
    return static_cast<std::uint32_t>(length);
}
