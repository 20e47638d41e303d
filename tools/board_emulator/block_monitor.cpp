#include "tools/board_emulator/block_monitor.h"

#include <stdexcept>
#include <string>

#include "tools/board_emulator/cp0_config.h"
#include "tools/board_emulator/cp0_status.h"
#include "tools/board_emulator/hand_off.h"
#include "tools/board_emulator/instruction_sites.h"
#include "tools/board_emulator/mips_instruction.h"

namespace {

void advance_phase(board_session& session, std::uint32_t address)
{
    switch (session.phase) {
    case boot_phase::startup:
        if (address >= link_address)
            session.phase = boot_phase::rest;
        break;
    case boot_phase::rest:
        if (address == session.decode_entry) {
            session.phase = boot_phase::decode;
            // At the decoder's entry ra still holds the caller's return address; the block that
            // starts there ends the phase.
            session.decode_return = read_register(session.engine, UC_MIPS_REG_RA);
        }
        break;
    case boot_phase::decode:
        if (address == session.decode_return)
            session.phase = boot_phase::rest;
        break;
    case boot_phase::kernel:
        break;
    }
}

// A block that is one branch to itself with a no-operation in its delay
// slot, run twice in a row: nothing can ever leave it.
bool is_repeated_spin(board_session& session, std::uint32_t address, std::uint32_t size)
{
    if (address != session.previous_block) {
        session.previous_block = address;
        session.previous_block_checked = false;
        return false;
    }
    // A loop block is recorded on its first run and decoded on its second; from the third on it
    // returns here without reading RAM again.
    if (session.previous_block_checked)
        return false;
    session.previous_block_checked = true;
    const auto target = mips::plain_branch_target(session.ram.word_at(address), address);
    return size == 8 && target == address &&
           mips::is_no_operation(session.ram.word_at(address + 4));
}

void check_limits(board_session& session, std::uint32_t address)
{
    // A total equal to the limit passes. With a limit of 100 and 98 counted, a block of 4 makes
    // 102 and ends the run. The clock is read only on each 4096th block, to keep this callback
    // cheap.
    if (session.executed > session.options.max_instructions) {
        end_run(session, outcome_kind::fault, address, address,
                "instruction limit of " + std::to_string(session.options.max_instructions) +
                    " reached");
    } else if ((++session.blocks_seen & 0xfff) == 0 &&
               std::chrono::steady_clock::now() >= session.deadline) {
        end_run(session, outcome_kind::fault, address, address, time_limit_text(session));
    }
}

// Work that an instruction or a translation left for the start of the next
// block. Every block passes here, so this test stays in line and the work
// out of it.
bool has_pending_work(const board_session& session)
{
    return session.config_read || session.status_written || !session.translated_blocks.empty();
}

// True if the block must run afresh.
bool complete_pending_work(board_session& session, std::uint32_t address, std::uint32_t size)
{
    complete_config_read(session);
    return complete_status_write(session) || has_unhooked_sites(session, address, size);
}

void on_block(uc_engine*, std::uint64_t start, std::uint32_t size, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const auto address = static_cast<std::uint32_t>(start);
    if (has_pending_work(session) && complete_pending_work(session, address, size)) {
        session.restart_at = address;
        uc_emu_stop(session.engine);
        return;
    }
    session.block = {address, address + size, address};
    if (is_repeated_spin(session, address, size)) {
        end_run(session, outcome_kind::halt, address);
        return;
    }
    advance_phase(session, address);
    if (address == kernel_load_address &&
        (session.phase == boot_phase::rest || session.phase == boot_phase::decode)) {
        hand_off(session);
        if (session.outcome.kind != outcome_kind::running)
            return;
    }
    const std::uint64_t instructions = size / 4;
    session.phase_counts[static_cast<std::size_t>(session.phase)] += instructions;
    session.executed += instructions;
    check_limits(session, address);
}

}  // namespace

std::string time_limit_text(const board_session& session)
{
    char text[64];
    std::snprintf(text, sizeof text, "time limit of %g seconds reached",
                  session.options.timeout_seconds);
    return text;
}

void install_block_monitor(board_session& session)
{
    // The range 1 to 0, with its end below its start, makes Unicorn call the hook for every
    // address.
    uc_hook hook;
    if (uc_hook_add(session.engine, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(on_block),
                    &session, 1, 0) != UC_ERR_OK)
        throw std::runtime_error("cannot hook blocks");
}
