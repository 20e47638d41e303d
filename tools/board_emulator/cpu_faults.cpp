/*
 * Turns CPU exceptions and invalid memory accesses into a fault outcome with the closest
 * instruction address that can be worked out. An exception brings only a number, so its culprit
 * comes from the block's bounds or from a search for an access the registers show bad; an invalid
 * access brings an address for the search to match. Both rely on session.block, set by the block
 * callback, and search from its start rather than from next, so accesses already matched to a
 * device are looked at again.
 */
#include "tools/board_emulator/cpu_faults.h"

#include <stdexcept>
#include <string>

#include "tools/board_emulator/access_locator.h"
#include "tools/board_emulator/mips_instruction.h"

namespace {

// The CPU's exception numbers, as the engine reports them.
enum exception_number : std::uint32_t {
    address_error_load = 12,
    address_error_store = 13,
    debug_breakpoint = 16,
    system_call = 17,
    breakpoint = 18,
    coprocessor_unusable = 19,
    reserved_instruction = 20,
    integer_overflow = 21,
    trap = 22,
    tlb_miss_load = 26,
    tlb_miss_store = 27,
};

std::string exception_name(std::uint32_t number)
{
    switch (number) {
    case address_error_load: return "address error on load or instruction fetch";
    case address_error_store: return "address error on store";
    case debug_breakpoint: return "debug breakpoint";
    case system_call: return "syscall";
    case breakpoint: return "break";
    case coprocessor_unusable: return "coprocessor unusable";
    case reserved_instruction: return "reserved instruction";
    case integer_overflow: return "integer overflow";
    case trap: return "trap";
    case tlb_miss_load: return "TLB miss on load or instruction fetch (no TLB set up)";
    case tlb_miss_store: return "TLB miss on store (no TLB set up)";
    default: return "CPU exception " + std::to_string(number);
    }
}

// When exact is false, pc is only the start of the block, and the message says so.
struct culprit {
    std::uint32_t pc;
    std::uint32_t address;
    bool exact;
};

bool is_bad_access(std::uint32_t number, const mips::memory_access& access, std::uint32_t address)
{
    // A four-byte access at 0x80000002 leaves remainder 2 and is bad; a partial-word access may
    // start at any byte.
    if (number == address_error_load || number == address_error_store)
        return !access.partial_word && address % access.width != 0;
    // The other numbers that get here are TLB misses, which an address in KSEG0 or KSEG1 cannot
    // cause.
    return !is_unmapped_segment(address);
}

std::optional<located_access> find_bad_access(board_session& session, std::uint32_t number)
{
    // Instruction fetches share their numbers with loads, so they are searched for as loads too;
    // if the block has no bad load, the result is inexact.
    const bool store = number == address_error_store || number == tlb_miss_store;
    const auto direction = store ? mips::access_direction::store : mips::access_direction::load;
    return find_block_access(session, session.block.start, direction,
                             [number](const mips::memory_access& access, std::uint32_t address) {
                                 return is_bad_access(number, access, address);
                             });
}

culprit in_block(const std::optional<located_access>& located, const running_block& block)
{
    if (located)
        return {located->pc, located->address, true};
    return {block.start, block.start, false};
}

// The engine does not keep the faulting PC for exceptions. Those raised
// while translating end the block at the faulting instruction; for a bad
// access it is the first access in the block that the registers show bad.
culprit find_culprit(board_session& session, std::uint32_t number)
{
    const running_block& block = session.block;
    switch (number) {
    case debug_breakpoint:
    case system_call:
    case breakpoint:
    case coprocessor_unusable:
    case reserved_instruction:
        // The end is exclusive: a block from 0x80001000 to 0x80001010 gives 0x8000100c.
        return {block.end - 4, block.end - 4, true};
    case address_error_load:
    case address_error_store:
    case tlb_miss_load:
    case tlb_miss_store:
        return in_block(find_bad_access(session, number), block);
    default:
        // Integer overflow and trap depend on values at run time, so the last instruction cannot
        // be assumed to be the cause.
        return {block.start, block.start, false};
    }
}

void on_exception(uc_engine*, std::uint32_t number, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const culprit at = find_culprit(session, number);
    end_run(session, outcome_kind::fault, at.pc, at.address,
            exception_name(number) + (at.exact ? "" : " in the block at this pc"));
}

std::string describe_invalid_access(uc_mem_type type, int size)
{
    // The size is in bytes, so 4 gives "32-bit"; the fetch texts leave the width out.
    const std::string width = std::to_string(size * 8) + "-bit ";
    switch (type) {
    case UC_MEM_READ_UNMAPPED: return width + "load from unmapped memory";
    case UC_MEM_WRITE_UNMAPPED: return width + "store to unmapped memory";
    case UC_MEM_FETCH_UNMAPPED: return "instruction fetch from unmapped memory";
    case UC_MEM_FETCH_PROT: return "instruction fetch from a device";
    default: return "invalid memory access";
    }
}

// A fetch faults at its own address; a load or store is found in the block.
bool on_invalid_access(uc_engine*, uc_mem_type type, std::uint64_t address, int size,
                       std::int64_t, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const auto target = static_cast<std::uint32_t>(address);
    std::string what = describe_invalid_access(type, size);
    if (type == UC_MEM_FETCH_UNMAPPED || type == UC_MEM_FETCH_PROT) {
        end_run(session, outcome_kind::fault, target, target, what);
        // False tells the engine the access was not handled, so uc_emu_start returns an error.
        // run_board does not classify that error, as the outcome is already set.
        return false;
    }
    const auto direction = type == UC_MEM_WRITE_UNMAPPED ? mips::access_direction::store
                                                         : mips::access_direction::load;
    const auto located = find_block_access(
        session, session.block.start, direction,
        [target](const mips::memory_access& access, std::uint32_t effective) {
            // The target may be the address the instruction computes or the one bus_address
            // derives from it, so either one counts as a match.
            return effective == target || mips::bus_address(access, effective) == target;
        });
    const culprit at = in_block(located, session.block);
    // The target is reported even when no instruction matched; only the pc then falls back to the
    // start of the block.
    end_run(session, outcome_kind::fault, at.pc, target,
            what + (at.exact ? "" : " in the block at this pc"));
    return false;
}

}  // namespace

void install_fault_hooks(board_session& session)
{
    // Both calls write their handle here and it is not kept, so the hooks stay until the engine
    // closes.
    uc_hook hook;
    if (uc_hook_add(session.engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_exception),
                    &session, 1, 0) != UC_ERR_OK ||
        uc_hook_add(session.engine, &hook, UC_HOOK_MEM_UNMAPPED | UC_HOOK_MEM_FETCH_PROT,
                    reinterpret_cast<void*>(on_invalid_access), &session, 1, 0) != UC_ERR_OK)
        throw std::runtime_error("cannot hook CPU faults");
}
