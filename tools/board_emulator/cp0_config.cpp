#include "tools/board_emulator/cp0_config.h"

namespace {

constexpr std::uint32_t config_k0 = 7;

}  // namespace

void begin_config_read(board_session& session, std::uint32_t word)
{
    if (mips::rt(word) != 0)
        session.config_read_register = mips::rt(word);
}

void complete_config_read(board_session& session)
{
    if (!session.config_read_register)
        return;
    uc_reg_write(session.engine, UC_MIPS_REG_0 + static_cast<int>(*session.config_read_register),
                 &session.config);
    session.config_read_register.reset();
}

void write_config(board_session& session, std::uint32_t value)
{
    session.config = (session.config & ~config_k0) | (value & config_k0);
}
