/*
 * Finds cache and sync instructions block by block and hooks them one at a time.
 * has_unhooked_trace_sites() queues new sites in the session, and hook_pending_trace_sites() later
 * empties that queue and records the sites as done. From then on on_trace_site() writes a trace
 * line when one of them runs.
 */
#include "tools/board_emulator/trace_sites.h"

#include <stdexcept>

#include "tools/board_emulator/access_locator.h"
#include "tools/board_emulator/mips_instruction.h"

namespace {

void on_trace_site(uc_engine* engine, std::uint64_t address, std::uint32_t, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    const auto pc = static_cast<std::uint32_t>(address);
    // The word is read again at run time, so a site whose code has since been replaced by another
    // instruction prints nothing.
    const std::uint32_t word = session.ram.word_at(pc);
    if (mips::is_cache(word))
        std::fprintf(session.trace, "cache pc=%08x op=%02x address=%08x\n", pc, mips::rt(word),
                     effective_address(engine, word));
    else if (mips::is_sync(word))
        std::fprintf(session.trace, "sync pc=%08x\n", pc);
}

}  // namespace

bool has_unhooked_trace_sites(board_session& session, std::uint32_t start, std::uint32_t size)
{
    for (std::uint32_t pc = start; pc < start + size; pc += 4) {
        const std::uint32_t word = session.ram.word_at(pc);
        if ((mips::is_cache(word) || mips::is_sync(word)) && !session.trace_sites.contains(pc))
            session.pending_trace_sites.push_back(pc);
    }
    return !session.pending_trace_sites.empty();
}

void hook_pending_trace_sites(board_session& session)
{
    for (const std::uint32_t pc : session.pending_trace_sites) {
        uc_hook hook;
        // Equal begin and end addresses confine the hook to this one instruction.
        if (uc_hook_add(session.engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_trace_site),
                        &session, pc, pc) != UC_ERR_OK)
            throw std::runtime_error("cannot hook a cache or sync instruction");
        // The block was translated before the hook existed, so the old translation has to go for
        // the hook to take effect.
        uc_ctl_remove_cache(session.engine, pc, pc + 4);
        session.trace_sites.insert(pc);
    }
    // Left in place, the queue would make the next block checked look unhooked as well.
    session.pending_trace_sites.clear();
}
