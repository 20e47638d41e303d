/*
 * Handles the moment the loader gives control to the kernel. hand_off() reports the registers,
 * moves the session to the kernel phase, and then either ends the run through end_run() or returns
 * with the run still going. compare_kernel() supplies the mismatch text that decides between the
 * two failure and success endings.
 */
#include "tools/board_emulator/hand_off.h"

#include <cstdio>

std::optional<std::string> compare_kernel(const board_ram& ram,
                                          const std::vector<std::uint8_t>& expected)
{
    const std::uint32_t base = physical_address(kernel_load_address);
    // Clamped to zero when RAM ends at or below the load address, so the first expected byte is
    // reported as beyond RAM instead of the difference wrapping.
    const std::size_t room = ram.size() > base ? ram.size() - base : 0;
    char text[128];
    for (std::size_t offset = 0; offset < expected.size(); ++offset) {
        if (offset >= room) {
            std::snprintf(text, sizeof text, "offset %zu (address %08zx): beyond the end of RAM",
                          offset, kernel_load_address + offset);
            return text;
        }
        const std::uint8_t actual = ram.bytes()[base + offset];
        if (actual != expected[offset]) {
            std::snprintf(text, sizeof text,
                          "offset %zu (address %08zx): ram %02x, expected %02x", offset,
                          kernel_load_address + offset, actual, expected[offset]);
            return text;
        }
    }
    return std::nullopt;
}

void hand_off(board_session& session)
{
    uc_engine* engine = session.engine;
    // Buffered console bytes go out first, so they precede the hand-off line when both streams
    // share a terminal.
    std::fflush(session.console);
    std::fprintf(stderr, "hand-off: pc=%08x a0=%08x a1=%08x a2=%08x a3=%08x t9=%08x sp=%08x\n",
                 kernel_load_address, read_register(engine, UC_MIPS_REG_A0),
                 read_register(engine, UC_MIPS_REG_A1), read_register(engine, UC_MIPS_REG_A2),
                 read_register(engine, UC_MIPS_REG_A3), read_register(engine, UC_MIPS_REG_T9),
                 read_register(engine, UC_MIPS_REG_SP));
    session.phase = boot_phase::kernel;
    if (!session.options.expect_kernel.empty()) {
        // A mismatch ends the run even when the kernel was to be run.
        if (auto mismatch = compare_kernel(session.ram, session.expected_kernel)) {
            end_run(session, outcome_kind::kernel_mismatch, kernel_load_address, 0, *mismatch);
            return;
        }
    }
    if (!session.options.run_kernel)
        end_run(session, outcome_kind::hand_off, kernel_load_address);
}
