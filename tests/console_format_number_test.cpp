#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "console/console_layers.h"

namespace {

struct number_case {
    std::string description;
    std::uint32_t value;
    std::uint32_t base;
    std::uint32_t negative;
    // A minimum, not a limit: 123456 at width 3 keeps all six digits, and 0 or -1 adds no padding.
    std::int32_t width;
    std::uint32_t left_adjust;
    char pad_char;
    std::uint32_t upper_case;
    std::string field;
};

std::ostream& operator<<(std::ostream& out, const number_case& each)
{
    return out << each.description;
}

class FormatNumber : public ::testing::TestWithParam<number_case> {};

// The buffer is larger than any field and starts out full of a guard byte,
// so a NUL or any other write past the field shows.
TEST_P(FormatNumber, BuildsTheFieldAndNothingBeyondIt)
{
    constexpr char guard = '\xa5';
    const number_case& number = GetParam();
    // The longest field in the table is 256 bytes, so at least 44 guard bytes are left to check.
    std::array<char, 300> buffer;
    buffer.fill(guard);
    const std::uint32_t length =
        format_number(buffer.data(), number.value, number.base, number.negative, number.width,
                      number.left_adjust, number.pad_char, number.upper_case);
    // Stops the test on a mismatch, because the next two checks use the length to read the buffer
    // and to step into it; one above 300 would take them outside.
    ASSERT_EQ(length, number.field.size());
    EXPECT_EQ(std::string(buffer.data(), length), number.field);
    EXPECT_TRUE(std::all_of(buffer.begin() + length, buffer.end(),
                            [](char byte) { return byte == guard; }));
}

// Built from std::string pieces only: GCC 12 at -O3 warns falsely on a
// literal plus a long string.
const std::string ones(32, '1');

INSTANTIATE_TEST_SUITE_P(
    Fields, FormatNumber,
    ::testing::Values(
        number_case{"padded with spaces", 123, 10, 0, 7, 0, ' ', 0, "    123"},
        number_case{"padded with zeros", 123, 10, 0, 7, 0, '0', 0, "0000123"},
        number_case{"negative padded with spaces", 123, 10, 1, 7, 0, ' ', 0, "   -123"},
        number_case{"negative padded with zeros", 123, 10, 1, 7, 0, '0', 0, "-000123"},
        number_case{"negative with one zero", 123, 10, 1, 5, 0, '0', 0, "-0123"},
        number_case{"left-adjusted", 123, 10, 0, 7, 1, ' ', 0, "123    "},
        number_case{"left-adjusted with zero pad", 123, 10, 0, 7, 1, '0', 0, "123    "},
        number_case{"negative left-adjusted", 123, 10, 1, 7, 1, '0', 0, "-123   "},
        number_case{"wider than the width", 123456, 10, 0, 3, 0, ' ', 0, "123456"},
        number_case{"sign beyond the width", 42, 10, 1, 2, 0, '0', 0, "-42"},
        number_case{"sign fills the width", 123, 10, 1, 4, 0, '0', 0, "-123"},
        number_case{"negative width", 123, 10, 0, -1, 0, ' ', 0, "123"},
        number_case{"zero", 0, 10, 0, 0, 0, ' ', 0, "0"},
        number_case{"zero in hexadecimal with zeros", 0, 16, 0, 4, 0, '0', 0, "0000"},
        number_case{"negative zero", 0, 10, 1, 0, 0, ' ', 0, "-0"},
        number_case{"lower-case hexadecimal", 0xabcdef, 16, 0, 0, 0, ' ', 0, "abcdef"},
        number_case{"upper-case hexadecimal", 0xabcdef, 16, 0, 0, 0, ' ', 1, "ABCDEF"},
        number_case{"upper-case full word", 0xdeadbeef, 16, 0, 0, 0, ' ', 1, "DEADBEEF"},
        number_case{"upper-case left-adjusted", 31, 16, 0, 4, 1, '0', 1, "1F  "},
        number_case{"binary with zeros", 5, 2, 0, 8, 0, '0', 0, "00000101"},
        number_case{"kernel address", 0x80060000, 16, 0, 8, 0, '0', 0, "80060000"},
        number_case{"all ones in binary", 0xffffffff, 2, 0, 0, 0, ' ', 0, ones},
        number_case{"all ones in octal", 0xffffffff, 8, 0, 0, 0, ' ', 0, "37777777777"},
        number_case{"all ones in decimal", 0xffffffff, 10, 0, 0, 0, ' ', 0, "4294967295"},
        number_case{"most negative word", 0x80000000, 10, 1, 0, 0, ' ', 0, "-2147483648"},
        number_case{"most negative word with zeros", 0x80000000, 10, 1, 14, 0, '0', 0,
                    "-0002147483648"},
        number_case{"negative all ones in binary", 0xffffffff, 2, 1, 0, 0, ' ', 0,
                    std::string(1, '-') + ones},
        number_case{"widest field", 5, 10, 0, 256, 0, ' ', 0, std::string(255, ' ') + "5"},
        number_case{"widest field left-adjusted", 5, 10, 0, 256, 1, '0', 0,
                    std::string(1, '5') + std::string(255, ' ')},
        number_case{"widest negative field with zeros", 7, 10, 1, 256, 0, '0', 0,
                    std::string(1, '-') + std::string(254, '0') + "7"},
        // Any nonzero truth value counts as set; any pad byte but
        // "0" stands in front of the sign.
        number_case{"negative flag of 2 and a star pad", 7, 10, 2, 4, 0, '*', 0, "**-7"},
        number_case{"left-adjust flag of 5 and a star pad", 7, 10, 1, 3, 5, '*', 0, "-7 "},
        // The letters continue past "f" in a larger base.
        number_case{"base 36", 35, 36, 0, 0, 0, ' ', 1, "Z"}));

}  // namespace
