/*
 * Opens the engine over the caller's RAM and fills the registers for the jump to the image. The
 * engine works directly on the bytes of ram, so they must outlive the handle.
 */
#include "tools/board_emulator/cpu_setup.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t boot_loader_stack = 0x83fbdf00;
constexpr std::uint32_t boot_rom_return = 0xbfc00400;
constexpr std::uint32_t unused_register_base = 0xdead0000;

}  // namespace

engine_handle create_board_cpu(board_ram& ram)
{
    uc_engine* raw = nullptr;
    if (uc_open(UC_ARCH_MIPS, static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_BIG_ENDIAN), &raw) !=
        UC_ERR_OK)
        throw std::runtime_error("cannot open the MIPS engine");
    // Owned from here on, so a throw below still closes the engine.
    engine_handle engine(raw);
    if (uc_ctl_set_cpu_model(raw, UC_CPU_MIPS32_74KF) != UC_ERR_OK ||
        uc_mem_map_ptr(raw, 0, ram.size(), UC_PROT_ALL, ram.bytes()) != UC_ERR_OK)
        throw std::runtime_error("cannot set up the CPU and RAM");
    return engine;
}

void set_entry_registers(uc_engine* engine, const emulator_options& options, std::uint32_t entry)
{
    // Register 0 is fixed at zero and skipped. Register 5 gets 0xdead0500, so a stray value shows
    // which register it came from.
    for (int n = 1; n < 32; ++n) {
        const std::uint32_t junk = unused_register_base | static_cast<std::uint32_t>(n) << 8;
        uc_reg_write(engine, UC_MIPS_REG_0 + n, &junk);
    }
    // From here on the writes replace what the loop put in these registers, so they must follow
    // it.
    for (int n = 0; n < 4; ++n)
        uc_reg_write(engine, UC_MIPS_REG_A0 + n, &options.arguments[static_cast<std::size_t>(n)]);
    uc_reg_write(engine, UC_MIPS_REG_T9, &entry);
    uc_reg_write(engine, UC_MIPS_REG_SP, &boot_loader_stack);
    uc_reg_write(engine, UC_MIPS_REG_RA, &boot_rom_return);
    uc_reg_write(engine, UC_MIPS_REG_CP0_STATUS, &options.status);
}
