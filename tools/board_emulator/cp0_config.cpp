/*
 * Keeps a Config read in two steps linked by session.config_read, noted before the mfc0 runs and
 * finished before what follows it, since the engine would overwrite a value put in the register
 * any earlier.
 */
#include "tools/board_emulator/cp0_config.h"

namespace {

constexpr std::uint32_t config_k0 = 7;
constexpr std::uint32_t config1_fp = 1;

}  // namespace

void begin_config_read(board_session& session, std::uint32_t word)
{
    // Register 0 discards what is written to it, so such a read leaves nothing pending.
    if (mips::rt(word) != 0)
        session.config_read = {mips::rt(word), mips::cp0_select(word)};
}

void complete_config_read(board_session& session)
{
    if (!session.config_read)
        return;
    const int target = UC_MIPS_REG_0 + static_cast<int>(session.config_read->register_number);
    // For Config1 the target already holds the engine's value.
    const std::uint32_t word = session.config_read->select == 0
                                   ? session.config
                                   : read_register(session.engine, target) & ~config1_fp;
    uc_reg_write(session.engine, target, &word);
    session.config_read.reset();
}

void write_config(board_session& session, std::uint32_t value)
{
    // With Config 0x80000482, writing 3 gives 0x80000483.
    session.config = (session.config & ~config_k0) | (value & config_k0);
}
