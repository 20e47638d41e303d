/*
 * Emulates the UART through two engine callbacks, one for loads and one for stores. Both first try
 * to locate the instruction behind the access, then either serve it or end the run with a fault.
 * They share the busy counter in the session: a store to the transmit register sets it and status
 * loads count it down. install_uart() connects them to the device window.
 */
#include "tools/board_emulator/uart_device.h"

#include <stdexcept>
#include <string>

#include "tools/board_emulator/access_locator.h"

namespace {

// Through KSEG0 the access would go through the data cache, which a device
// register does not survive.
bool is_cached(const std::optional<located_access>& located)
{
    // KSEG0 ends at 0xa0000000. Physical 0x18020000 is 0x98020000 there, which counts as cached,
    // and 0xb8020000 in KSEG1, which does not. An access that was not located is not treated as
    // cached.
    return located && located->address < 0xa0000000;
}

std::string describe_bad_access(const std::optional<located_access>& located, bool store,
                                unsigned size, std::uint64_t offset)
{
    char text[160];
    // Tested first, so an access that is wrong both in window and in width is reported for its
    // window.
    if (is_cached(located)) {
        std::snprintf(text, sizeof text,
                      "UART %s through the cached window: the UART is reached at 0xb8020000",
                      store ? "store" : "load");
        return text;
    }
    const bool partial = located && located->access.partial_word;
    // The engine splits a partial-word access into bytes; name the form.
    if (partial)
        size = located->access.width;
    std::snprintf(text, sizeof text,
                  "%s%u-bit %s at UART offset 0x%02x: the UART takes only 32-bit loads of the "
                  "LSR (0x14) and 32-bit stores to the THR (0x00)",
                  partial ? "partial-word " : "", size * 8, store ? "store" : "load",
                  static_cast<unsigned>(offset));
    return text;
}

void fault_bad_access(board_session& session, const std::optional<located_access>& located,
                      bool store, unsigned size, std::uint64_t offset)
{
    // Without a located instruction, the start of the current block stands in for the pc and the
    // uncached address is rebuilt from the offset.
    const std::uint32_t pc = located ? located->pc : session.block.start;
    const std::uint32_t address =
        located ? located->address : uart_virtual_base + static_cast<std::uint32_t>(offset);
    end_run(session, outcome_kind::fault, pc, address,
            describe_bad_access(located, store, size, offset));
}

// A located access must also be a plain lw or sw (the engine reports a
// partial-word form as bytes or a whole word) through the uncached window.
bool is_served(const std::optional<located_access>& located, unsigned size, std::uint64_t offset,
               std::uint32_t register_offset)
{
    // When the instruction was not located, size and offset alone decide. When it was, an lwl that
    // arrives as a whole word is still refused, since it is not a plain word.
    return size == 4 && offset == register_offset &&
           (!located || (located->access.plain_word && !is_cached(located)));
}

std::uint64_t read_uart(uc_engine*, std::uint64_t offset, unsigned size, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const std::uint32_t physical = uart_physical_base + static_cast<std::uint32_t>(offset);
    const auto located = locate_device_access(session, mips::access_direction::load, physical);
    if (!is_served(located, size, offset, uart_lsr_offset)) {
        fault_bad_access(session, located, false, size, offset);
        // The callback has to return some value even though the run has just been ended with a
        // fault.
        return 0;
    }
    std::uint32_t value = uart_lsr_idle;
    // With --uart-busy 3, the three status loads after a transmit store read 0x00 and the fourth
    // reads 0x60. Before the first store the count depends on the session's initial value.
    if (session.uart_busy_remaining > 0) {
        --session.uart_busy_remaining;
        value = uart_lsr_busy;
    }
    if (session.trace)
        std::fprintf(session.trace, "lsr pc=%08x value=%08x\n",
                     located ? located->pc : session.block.start, value);
    return value;
}

void write_uart(uc_engine*, std::uint64_t offset, unsigned size, std::uint64_t value, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const std::uint32_t physical = uart_physical_base + static_cast<std::uint32_t>(offset);
    const auto located = locate_device_access(session, mips::access_direction::store, physical);
    if (!is_served(located, size, offset, uart_thr_offset)) {
        fault_bad_access(session, located, true, size, offset);
        return;
    }
    // Only the low 8 bits of the stored word are sent.
    const auto byte = static_cast<std::uint8_t>(value);
    std::fputc(byte, session.console);
    // Set anew by each served store, so a store made before the count has run out starts it over.
    session.uart_busy_remaining = session.options.uart_busy_polls;
    if (session.trace)
        std::fprintf(session.trace, "thr pc=%08x byte=%02x\n",
                     located ? located->pc : session.block.start, byte);
}

}  // namespace

void install_uart(board_session& session)
{
    // The callbacks receive offsets from the start of the window, which is why they add the
    // physical base back. The session's address is kept as their user pointer, so it must stay
    // valid while the engine runs.
    if (uc_mmio_map(session.engine, uart_physical_base, uart_window_size, read_uart, &session,
                    write_uart, &session) != UC_ERR_OK)
        throw std::runtime_error("cannot map the UART");
}
