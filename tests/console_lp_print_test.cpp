#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/console.h"
#include "tests/spin_forever_trap.h"
#include "tests/uart_recorder.h"

namespace {

const std::string overflow_message = "fatal error in lp_Print!";

// The call is stored as a function because argument types and counts differ from row to row, and
// because it must run after the recorder's reset, not while the table is built.
struct print_case {
    std::string description;
    std::function<void()> print;
    // Holds the bytes as sent, so a "\n" in the format is written here as "\n\r".
    std::string wire;
};

// GoogleTest prints a parameter through this operator, so a failing row is named by its
// description.
std::ostream& operator<<(std::ostream& out, const print_case& each)
{
    return out << each.description;
}

class ConsolePrintf : public ::testing::TestWithParam<print_case> {
protected:
    // Every row runs in two tests; without the reset, the second would still find the bytes of the
    // first.
    void SetUp() override { uart_recorder::reset(); }
};

TEST_P(ConsolePrintf, PutsTheExactBytesOnTheWire)
{
    GetParam().print();
    EXPECT_EQ(uart_recorder::wire(), GetParam().wire);
}

TEST_P(ConsolePrintf, SendsEveryByteThroughTheUartWaits)
{
    GetParam().print();
    EXPECT_EQ(uart_recorder::accesses(), uart_recorder::expected_accesses(GetParam().wire));
}

const std::string literal_256(256, 'L');
const std::string string_256(256, 's');
const std::string x_256_d_y_256 = std::string(256, 'x') + "%d" + std::string(256, 'y');

INSTANTIATE_TEST_SUITE_P(
    Formats, ConsolePrintf,
    ::testing::Values(
        print_case{"kernel start message",
                   [] { console_printf("Starting kernel at %08x...\n\n", 0x80060000u); },
                   "Starting kernel at 80060000...\n\r\n\r"},
        print_case{"every number conversion",
                   [] {
                       console_printf("%x %X %o %O %b %u %U %D", 0xabcdef, 0xabcdef, 8, 8, 5,
                                      0xffffffffu, 7, -7);
                   },
                   "abcdef ABCDEF 10 10 101 4294967295 7 -7"},
        print_case{"extreme words",
                   [] { console_printf("%d %u %x %b", 0x80000000u, 0x80000000u, 0, 0); },
                   "-2147483648 2147483648 0 0"},
        print_case{"flags and widths",
                   [] { console_printf("[%5d][%-5d][%05d][%-05d][%03d]", -42, -42, -42, 42, -42); },
                   "[  -42][-42  ][-0042][42   ][-42]"},
        print_case{"hexadecimal and binary fields",
                   [] { console_printf("[%8X][%-08x][%032b]", 0xabc, 0xabc, 5); },
                   "[     ABC][abc     ][00000000000000000000000000000101]"},
        print_case{"precision is discarded", [] { console_printf("%5.2d", 7); }, "    7"},
        print_case{"character fields",
                   [] { console_printf("[%3c][%-3c][%03c][%c]", 0x41, 0x41, 0x41, 0x141); },
                   "[  A][A  ][  A][A]"},
        print_case{"NUL character alone is the end mark",
                   [] { console_printf("[%c][%1c][%-c]", 0, 0, 0); }, "[][][]"},
        print_case{"NUL character with its spaces",
                   [] { console_printf("[%2c][%-2c]", 0, 0); },
                   std::string("[ \0][\0 ]", 8)},
        print_case{"string fields",
                   [] {
                       const char* hello = "hello";
                       console_printf("[%s][%8s][%-8s][%08s][%2s][%.1s]", hello, hello, hello,
                                      hello, hello, hello);
                   },
                   "[hello][   hello][hello   ][   hello][hello][hello]"},
        print_case{"empty strings", [] { console_printf("[%s][%3s]", "", ""); }, "[][   ]"},
        print_case{"LF in a string", [] { console_printf("%s", "a\nb"); }, "a\n\rb"},
        print_case{"LF as a character", [] { console_printf("[%3c]", 0x0a); }, "[  \n\r]"},
        print_case{"null string", [] { console_printf("[%s][%8s]", nullptr, nullptr); },
                   "[(null)][  (null)]"},
        print_case{"one l only", [] { console_printf("%ld %lx %lld", 5, 255, 7); }, "5 ff ld"},
        print_case{"l before flags and a width",
                   [] { console_printf("[%l-5x][%l05d]", 0xab, -42); }, "[ab   ][-0042]"},
        print_case{"flags out of order end the directive",
                   [] { console_printf("[%0-5d][%--5d][%00d][%-l5d]", 1, 2, 3, 4); },
                   "[-5d][-5d][1][l5d]"},
        print_case{"percent and other bytes as conversions",
                   [] { console_printf("[%%][%5%][%l%]"); }, "[%][%][%]"},
        print_case{"unknown conversion takes no word", [] { console_printf("%q%d", 5); }, "q5"},
        print_case{"second dot ends the directive", [] { console_printf("%..d", 3); }, ".d"},
        print_case{"percent at the end", [] { console_printf("abc%"); }, "abc"},
        print_case{"directive cut by the end", [] { console_printf("abc%-05.3"); }, "abc"},
        print_case{"l at the end", [] { console_printf("abc%l"); }, "abc"},
        print_case{"lines", [] { console_printf("line1\nline2\n"); }, "line1\n\rline2\n\r"},
        print_case{"empty format", [] { console_printf(""); }, ""},
        print_case{"widest number field", [] { console_printf("%256d", 5); },
                   std::string(255, ' ') + "5"},
        print_case{"widest character field", [] { console_printf("%-256c", 0x41); },
                   "A" + std::string(255, ' ')},
        print_case{"widest string fields", [] { console_printf("%256s|%-256s", "hi", "hi"); },
                   std::string(254, ' ') + "hi|hi" + std::string(254, ' ')},
        print_case{"longest string", [] { console_printf("%s", string_256.c_str()); },
                   string_256},
        print_case{"longest literal run", [] { console_printf(literal_256.c_str()); },
                   literal_256},
        print_case{"limits apply to each piece alone",
                   [] { console_printf(x_256_d_y_256.c_str(), 7); },
                   std::string(256, 'x') + "7" + std::string(256, 'y')},
        print_case{"huge width on an unknown conversion", [] { console_printf("%300q"); },
                   "q"}));

// Here the wire bytes of a case are those sent before the overflow.
class ConsolePrintfOverflow : public ::testing::TestWithParam<print_case> {};

// The failing piece sends nothing; the message follows what was already
// sent, with no line end and no end mark, and the engine then spins.
TEST_P(ConsolePrintfOverflow, StopsWithTheMessage)
{
    // This fixture has no SetUp, so the body clears the recorder itself.
    uart_recorder::reset();
    // The exception is what brings control back from the endless spin; a print that returns
    // normally fails here.
    EXPECT_THROW(GetParam().print(), spin_forever_reached);
    const std::string wire = GetParam().wire + overflow_message;
    EXPECT_EQ(uart_recorder::wire(), wire);
    EXPECT_EQ(uart_recorder::accesses(), uart_recorder::expected_accesses(wire));
}

// One byte past the longest accepted run, to pin the limit from above as literal_256 does from
// below.
const std::string literal_257(257, 'L');
const std::string string_257(257, 's');
const std::string ab_d_then_257 = "ab%d" + literal_257;

// Width alone is enough to overflow, as "hi" at 257 shows. Kept in 32 bits, 4294967301 would wrap
// to 5 and print a small field, and 2147483648 would turn negative as a signed number. The "["
// before those directives is a piece of its own and has already been sent, as have "ab" and "3"
// before the run of 257.
INSTANTIATE_TEST_SUITE_P(
    Overflows, ConsolePrintfOverflow,
    ::testing::Values(
        print_case{"literal run", [] { console_printf(literal_257.c_str()); }, ""},
        print_case{"number width", [] { console_printf("%257d", 5); }, ""},
        print_case{"character width", [] { console_printf("%257c", 0x41); }, ""},
        print_case{"string width", [] { console_printf("%257s", "hi"); }, ""},
        print_case{"long string", [] { console_printf("%s", string_257.c_str()); }, ""},
        print_case{"after earlier output", [] { console_printf(ab_d_then_257.c_str(), 3); },
                   "ab3"},
        // Widths that would wrap a 32-bit count still count as too wide.
        print_case{"width of 2^31", [] { console_printf("[%2147483648d", 5); }, "["},
        print_case{"width of 2^32 + 5", [] { console_printf("[%4294967301c", 0x41); }, "["},
        print_case{"twenty-digit width",
                   [] { console_printf("[%-099999999999999999999s", "hi"); }, "["}));

}  // namespace
