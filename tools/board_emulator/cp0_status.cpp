/*
 * Carries a Status write over to the next block through one flag, as the new value is in the
 * engine's register only once the mtc0 has run.
 */
#include "tools/board_emulator/cp0_status.h"

namespace {

constexpr std::uint32_t status_cu1 = 1u << 29;
constexpr std::uint32_t status_fr = 1u << 26;

}  // namespace

void begin_status_write(board_session& session)
{
    session.status_written = true;
}

bool complete_status_write(board_session& session)
{
    if (!session.status_written)
        return false;
    session.status_written = false;
    std::uint32_t status = read_register(session.engine, UC_MIPS_REG_CP0_STATUS);
    // Neither bit is set, so the block can go on without a restart.
    if ((status & (status_cu1 | status_fr)) == 0)
        return false;
    status &= ~(status_cu1 | status_fr);
    uc_reg_write(session.engine, UC_MIPS_REG_CP0_STATUS, &status);
    return true;
}
