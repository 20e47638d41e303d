/*
 * Stands in for the UART registers and logs each load and store in order. Reads of the line status
 * register answer busy a set number of times, then ready. Tests call reset, run the code, and
 * compare accesses with expected_accesses or read the sent bytes from wire.
 */
#include "tests/uart_recorder.h"

#include <stdexcept>

#include "board/platform.h"

namespace {

std::vector<uart_recorder::access> recorded;
std::uint32_t busy_polls_per_wait = 0;
std::uint32_t busy_polls_left = 0;
std::uint32_t loads_since_store = 0;

// Far more loads than any wait here needs: a poll that never ends would
// otherwise hang the test.
constexpr std::uint32_t runaway_loads = 100000;

}  // namespace

std::uint32_t uart_register_read(std::uint32_t offset)
{
    // A store restarts this count, so only an unbroken run of loads can reach the limit.
    if (++loads_since_store > runaway_loads)
        throw std::runtime_error("UART polled without end");
    std::uint32_t value = 0;
    if (offset == uart_recorder::line_status_register) {
        if (busy_polls_left > 0) {
            --busy_polls_left;
            value = uart_recorder::status_busy;
        } else {
            // Reloaded at each ready answer: with 2 busy polls, loads give busy, busy, ready, then
            // busy again.
            busy_polls_left = busy_polls_per_wait;
            value = uart_recorder::status_ready;
        }
    }
    recorded.push_back({false, offset, value});
    return value;
}

void uart_register_write(std::uint32_t offset, std::uint32_t value)
{
    loads_since_store = 0;
    recorded.push_back({true, offset, value});
}

namespace uart_recorder {

// The log and counters are shared by the whole program, so each test has to start here.
void reset(std::uint32_t busy_polls)
{
    recorded.clear();
    busy_polls_per_wait = busy_polls;
    busy_polls_left = busy_polls;
    loads_since_store = 0;
}

const std::vector<access>& accesses()
{
    return recorded;
}

std::string wire()
{
    std::string bytes;
    for (const access& each : recorded) {
        if (each.is_store && each.offset == transmit_holding_register)
            bytes += static_cast<char>(each.value & 0xff);
    }
    return bytes;
}

// Each byte is a wait, a store and another wait; one byte with 1 busy poll makes 5 accesses.
std::vector<access> expected_accesses(const std::string& wire_bytes, std::uint32_t busy_polls)
{
    std::vector<access> expected;
    const auto wait = [&] {
        for (std::uint32_t poll = 0; poll < busy_polls; ++poll)
            expected.push_back({false, line_status_register, status_busy});
        expected.push_back({false, line_status_register, status_ready});
    };
    for (const char byte : wire_bytes) {
        wait();
        // The cast keeps characters above 0x7f from being sign-extended into the 32-bit value.
        expected.push_back({true, transmit_holding_register, static_cast<std::uint8_t>(byte)});
        wait();
    }
    return expected;
}

}  // namespace uart_recorder
