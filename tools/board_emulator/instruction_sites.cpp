/*
 * Finds the instructions that need attention when a newly translated block is about to run, hooks
 * them, and acts on them each time they are reached. The translation callback queues block
 * addresses; has_unhooked_sites takes a block off that queue, scans its words in RAM and fills
 * pending_sites; hook_pending_sites turns those into hooks while the engine is stopped. From then
 * on on_site runs before each hooked instruction and passes it to the Config, Status or trace
 * code.
 */
#include "tools/board_emulator/instruction_sites.h"

#include <stdexcept>

#include "tools/board_emulator/access_locator.h"
#include "tools/board_emulator/cp0_config.h"
#include "tools/board_emulator/cp0_status.h"
#include "tools/board_emulator/mips_instruction.h"

namespace {

bool is_site(std::uint32_t word, bool tracing)
{
    // These change what the program sees, so they are hooked with or without a trace; the ones
    // below only produce output.
    if (is_config_read(word) || (mips::is_mtc0(word) && (names_config(word) || names_status(word))))
        return true;
    return tracing && (mips::is_cache(word) || mips::is_sync(word) || mips::is_mtc0(word));
}

const char* cp0_name(std::uint32_t word)
{
    // The names hold for select 0 only; Config1, for one, is printed by number as 16.1.
    if (mips::cp0_select(word) != 0)
        return nullptr;
    switch (mips::rd(word)) {
    case 9: return "count";
    case 11: return "compare";
    case 12: return "status";
    case 13: return "cause";
    case 16: return "config";
    case 18: return "watchlo";
    case 19: return "watchhi";
    default: return nullptr;
    }
}

void trace_cp0_write(std::FILE* trace, std::uint32_t pc, std::uint32_t word, std::uint32_t value)
{
    if (const char* name = cp0_name(word))
        std::fprintf(trace, "mtc0 pc=%08x reg=%s value=%08x\n", pc, name, value);
    else
        std::fprintf(trace, "mtc0 pc=%08x reg=%u.%u value=%08x\n", pc, mips::rd(word),
                     mips::cp0_select(word), value);
}

void on_cp0_write(board_session& session, std::uint32_t pc, std::uint32_t word)
{
    // The hook runs before the mtc0, so the value is still only in its source register.
    const std::uint32_t value =
        read_register(session.engine, UC_MIPS_REG_0 + static_cast<int>(mips::rt(word)));
    if (names_config(word))
        write_config(session, value);
    else if (names_status(word))
        begin_status_write(session);
    if (session.trace)
        trace_cp0_write(session.trace, pc, word, value);
}

// Also reached for an instruction hooked only because it follows a Config read; being neither
// kind, it prints nothing.
void trace_cache_or_sync(board_session& session, std::uint32_t pc, std::uint32_t word)
{
    if (mips::is_cache(word))
        std::fprintf(session.trace, "cache pc=%08x op=%02x address=%08x\n", pc, mips::rt(word),
                     effective_address(session.engine, word));
    else if (mips::is_sync(word))
        std::fprintf(session.trace, "sync pc=%08x\n", pc);
}

void on_site(uc_engine*, std::uint64_t address, std::uint32_t, void* user)
{
    board_session& session = *static_cast<board_session*>(user);
    // Must come first, as this instruction may use the register of a Config read just before it:
    // an mtc0 of that register would otherwise pass on the engine's word.
    complete_config_read(session);
    const auto pc = static_cast<std::uint32_t>(address);
    const std::uint32_t word = session.ram.word_at(pc);
    if (is_config_read(word))
        begin_config_read(session, word);
    else if (mips::is_mtc0(word))
        on_cp0_write(session, pc, word);
    else if (session.trace)
        trace_cache_or_sync(session, pc, word);
}

void note_unhooked(board_session& session, std::uint32_t pc)
{
    if (!session.hooked_sites.contains(pc))
        session.pending_sites.push_back(pc);
}

void on_translation(uc_engine*, uc_tb* block, uc_tb*, void* user)
{
    note_translated_block(*static_cast<board_session*>(user), static_cast<std::uint32_t>(block->pc));
}

}  // namespace

void install_translation_hook(board_session& session)
{
    uc_hook hook;
    // A begin above the end, here 1 and 0, makes the hook apply to every address.
    if (uc_hook_add(session.engine, &hook, UC_HOOK_EDGE_GENERATED,
                    reinterpret_cast<void*>(on_translation), &session, 1, 0) != UC_ERR_OK)
        throw std::runtime_error("cannot hook translations");
}

void note_translated_block(board_session& session, std::uint32_t address)
{
    session.translated_blocks.push_back(address);
}

bool has_unhooked_sites(board_session& session, std::uint32_t start, std::uint32_t size)
{
    // Removes every entry for this block, so a block run again without a new translation skips the
    // scan.
    if (std::erase(session.translated_blocks, start) == 0)
        return false;
    const bool tracing = session.trace != nullptr;
    for (std::uint32_t pc = start; pc < start + size; pc += 4) {
        const std::uint32_t word = session.ram.word_at(pc);
        if (is_site(word, tracing))
            note_unhooked(session, pc);
        // The read's result is put in place at the next instruction, so that one needs a hook
        // whatever it is, even if it lies past the block's end.
        if (is_config_read(word))
            note_unhooked(session, pc + 4);
    }
    return !session.pending_sites.empty();
}

void hook_pending_sites(board_session& session)
{
    for (const std::uint32_t pc : session.pending_sites) {
        // One address can be listed twice: the second of two Config reads in a row is noted as a
        // site and as the instruction behind the first. A second hook would run on_site twice.
        if (!session.hooked_sites.insert(pc).second)
            continue;
        uc_hook hook;
        if (uc_hook_add(session.engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_site),
                        &session, pc, pc) != UC_ERR_OK)
            throw std::runtime_error("cannot hook an instruction");
        // Code already translated does not call the new hook, so it is dropped and translated
        // again when next run.
        uc_ctl_remove_cache(session.engine, pc, pc + 4);
    }
    session.pending_sites.clear();
}
