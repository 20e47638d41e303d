#include "board/platform.h"
#include "console/console_layers.h"

namespace {

// The longest literal run or field that is printed; one byte more makes the
// overflow stop.
constexpr std::uint32_t field_limit = 256;

struct print_directive {
    std::uint32_t left_adjust;  // "-" flag
    char pad_char;              // "0" with the "0" flag, else a space
    // Decimal width, 0 when absent. It stops growing once past the field
    // limit, so a huge width stays too large and never wraps.
    std::uint32_t width;
};

[[noreturn]] void overflow_stop()
{
    static const char message[] = "fatal error in lp_Print!";
    console_write(0, message, sizeof message - 1);
    spin_forever();
}

// The length of a piece of count bytes widened to width; a piece that would
// not fit the field buffer stops the system before any byte of it is built
// or sent.
std::int32_t fitted_length(std::uint32_t width, std::uint32_t count)
{
    const std::uint32_t length = width > count ? width : count;
    if (length > field_limit)
        overflow_stop();
    return static_cast<std::int32_t>(length);
}

bool is_decimal_digit(char byte)
{
    // One unsigned comparison; bytes below "0" wrap to large values.
    return static_cast<std::uint32_t>(byte) - '0' < 10;
}

// From the byte after the "%", in this order and each once: an "l", a "-",
// a "0", a row of width digits, a "." with its digits (discarded). Returns
// the conversion byte, which may be the format's NUL.
const char* parse_directive(const char* cursor, print_directive& directive)
{
    if (*cursor == 'l')
        ++cursor;
    directive.left_adjust = *cursor == '-';
    cursor += directive.left_adjust;
    directive.pad_char = ' ';
    if (*cursor == '0') {
        directive.pad_char = '0';
        ++cursor;
    }
    directive.width = 0;
    for (; is_decimal_digit(*cursor); ++cursor) {
        if (directive.width <= field_limit)
            directive.width = directive.width * 10 + static_cast<std::uint32_t>(*cursor - '0');
    }
    if (*cursor == '.') {
        do
            ++cursor;
        while (is_decimal_digit(*cursor));
    }
    return cursor;
}

// The base of a numeric conversion byte ("b", "o", "O", "u", "U", "d", "D",
// "x", "X"); 0 for any other byte. Folding to lower case merges the pairs;
// "b" alone has no upper-case twin, so it is tested before the fold.
std::uint32_t number_base(char conversion)
{
    if (conversion == 'b')
        return 2;
    const char lower = static_cast<char>(conversion | 0x20);
    if (lower == 'o')
        return 8;
    if (lower == 'u' || lower == 'd')
        return 10;
    if (lower == 'x')
        return 16;
    return 0;
}

// No value needs more than 33 bytes, so only the width can overflow.
void print_number_field(char* field, print_directive directive, std::uint32_t word,
                        char conversion)
{
    fitted_length(directive.width, 0);
    const bool is_signed = conversion == 'd' || conversion == 'D';
    const bool negative = is_signed && static_cast<std::int32_t>(word) < 0;
    const std::uint32_t length =
        format_number(field, negative ? 0 - word : word, number_base(conversion), negative,
                      static_cast<std::int32_t>(directive.width), directive.left_adjust,
                      directive.pad_char, conversion == 'X');
    console_write(0, field, static_cast<std::int32_t>(length));
}

// The width never cuts the text, and the fill is always spaces.
void print_text_field(char* field, print_directive directive, const char* text,
                      std::uint32_t count)
{
    const std::int32_t length = fitted_length(directive.width, count);
    // Right-adjusted, the text starts behind the fill; any position outside
    // the text (the offset wraps in front of it) is a space.
    const std::uint32_t text_offset =
        directive.left_adjust ? 0 : static_cast<std::uint32_t>(length) - count;
    for (std::int32_t index = 0; index < length; ++index) {
        const std::uint32_t position = static_cast<std::uint32_t>(index) - text_offset;
        field[index] = position < count ? text[position] : ' ';
    }
    console_write(0, field, length);
}

const char* literal_run_end(const char* run)
{
    while (*run != '%' && *run != '\0')
        ++run;
    return run;
}

std::uint32_t string_length(const char* text)
{
    std::uint32_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

}  // namespace

// Every argument word is taken here, in lp_Print's own frame, so the running
// position stays in one place whatever the target's va_list is.
void lp_Print(const char* format, std::va_list arguments)
{
    char field[field_limit];
    const char* run = format;
    for (;;) {
        const char* const stop = literal_run_end(run);
        console_write(0, run, fitted_length(0, static_cast<std::uint32_t>(stop - run)));
        if (*stop == '\0') {
            // The format's own NUL serves as the end mark's empty string.
            console_write(0, stop, 1);
            return;
        }
        print_directive directive;
        const char* conversion = parse_directive(stop + 1, directive);
        run = conversion + 1;
        if (number_base(*conversion) != 0) {
            print_number_field(field, directive, va_arg(arguments, std::uint32_t), *conversion);
        } else if (*conversion == 'c') {
            const char character = static_cast<char>(va_arg(arguments, std::uint32_t));
            print_text_field(field, directive, &character, 1);
        } else if (*conversion == 's') {
            const char* text = va_arg(arguments, const char*);
            if (text == nullptr)
                text = "(null)";
            print_text_field(field, directive, text, string_length(text));
        } else if (*conversion == '\0') {
            run = conversion;
        } else {
            console_write(0, conversion, 1);
        }
    }
}
