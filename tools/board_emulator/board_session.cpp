/*
 * Reads single CPU registers and records how a run ends, keeping the first ending but asking the
 * engine to stop on each call.
 */
#include "tools/board_emulator/board_session.h"

#include <utility>

std::uint32_t read_register(uc_engine* engine, int reg)
{
    std::uint32_t value = 0;
    uc_reg_read(engine, reg, &value);
    return value;
}

void end_run(board_session& session, outcome_kind kind, std::uint32_t pc, std::uint32_t address,
             std::string what)
{
    if (session.outcome.kind == outcome_kind::running)
        session.outcome = {kind, pc, address, std::move(what)};
    uc_emu_stop(session.engine);
}
