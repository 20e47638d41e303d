#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "console/console_layers.h"
#include "tests/uart_recorder.h"

namespace {

struct run_case {
    std::string description;
    std::string run;  // the bytes in memory, possibly more than the count
    std::int32_t count;
    std::string wire;
};

std::ostream& operator<<(std::ostream& out, const run_case& each)
{
    return out << each.description;
}

std::string bytes(std::initializer_list<std::uint8_t> values)
{
    return std::string(values.begin(), values.end());
}

class ConsoleWrite : public ::testing::TestWithParam<run_case> {
protected:
    void SetUp() override { uart_recorder::reset(); }
};

TEST_P(ConsoleWrite, SendsTheRunWithCrAfterEveryLf)
{
    const run_case& run = GetParam();
    console_write(0, run.run.data(), run.count);
    EXPECT_EQ(uart_recorder::wire(), run.wire);
    EXPECT_EQ(uart_recorder::accesses(), uart_recorder::expected_accesses(run.wire));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConsoleWrite,
    ::testing::Values(
        run_case{"NUL alone is the end mark", bytes({0x00}), 1, ""},
        run_case{"NUL alone with a byte past the count", bytes({0x00, 0x41}), 1, ""},
        run_case{"one byte", bytes({0x41}), 1, bytes({0x41})},
        run_case{"LF alone", bytes({0x0a}), 1, bytes({0x0a, 0x0d})},
        run_case{"CR alone", bytes({0x0d}), 1, bytes({0x0d})},
        run_case{"count of zero", "xyz", 0, ""},
        run_case{"count of -1", bytes({0x41, 0x42}), -1, ""},
        run_case{"count of INT_MIN", bytes({0x41, 0x42}), INT_MIN, ""},
        run_case{"NUL then a byte", bytes({0x00, 0x41}), 2, bytes({0x00, 0x41})},
        run_case{"a byte then NUL", bytes({0x41, 0x00}), 2, bytes({0x41, 0x00})},
        run_case{"two LFs", bytes({0x0a, 0x0a}), 2, bytes({0x0a, 0x0d, 0x0a, 0x0d})},
        run_case{"CR LF inside text", bytes({0x61, 0x0d, 0x0a, 0x62}), 4,
                 bytes({0x61, 0x0d, 0x0a, 0x0d, 0x62})},
        run_case{"count shorter than the text", "abcdef", 3, "abc"},
        run_case{"bytes at the signed char edges", bytes({0x80, 0xff, 0x7f}), 3,
                 bytes({0x80, 0xff, 0x7f})},
        run_case{"text ending in LF", "done!\n", 6, "done!\n\r"},
        run_case{"overflow message", "fatal error in lp_Print!", 24,
                 "fatal error in lp_Print!"}));

TEST(ConsoleWriteRun, NothingIsReadForACountOfZeroOrLess)
{
    uart_recorder::reset();
    // The null run makes a stray read of the bytes crash the test, while the empty log shows that
    // not even a status poll happened.
    console_write(0, nullptr, 0);
    console_write(0, nullptr, -1);
    console_write(0, nullptr, INT_MIN);
    EXPECT_TRUE(uart_recorder::accesses().empty());
}

TEST(ConsoleWriteRun, FirstWordHasNoEffect)
{
    for (const std::uint32_t first : {0u, 1u, 0xffffffffu}) {
        uart_recorder::reset();
        console_write(first, "a\nb", 3);
        EXPECT_EQ(uart_recorder::accesses(), uart_recorder::expected_accesses("a\n\rb"));
    }
}

// A UART that needs several polls before and after every store: each byte
// waits for the holding register to empty on both sides of its store.
TEST(UartPutChar, WaitsBeforeAndAfterEveryStore)
{
    constexpr std::uint32_t busy_polls = 3;
    uart_recorder::reset(busy_polls);
    console_write(0, "ok\n", 3);
    EXPECT_EQ(uart_recorder::accesses(), uart_recorder::expected_accesses("ok\n\r", busy_polls));
}

TEST(UartPutChar, StoresTheWholeWord)
{
    uart_recorder::reset();
    // Bit 8 is set above the byte 0x41, so narrowing to a byte on the way would store 0x41. The
    // store is access 1 of 3, between one poll on each side.
    uart_put_char(0x00000141);
    const auto& accesses = uart_recorder::accesses();
    ASSERT_EQ(accesses.size(), 3u);
    EXPECT_EQ(accesses[1], (uart_recorder::access{true, uart_recorder::transmit_holding_register,
                                                   0x00000141}));
}

}  // namespace
