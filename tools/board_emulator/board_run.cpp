#include "tools/board_emulator/board_run.h"

#include <memory>
#include <stdexcept>

#include "tools/board_emulator/block_monitor.h"
#include "tools/board_emulator/board_session.h"
#include "tools/board_emulator/cpu_faults.h"
#include "tools/board_emulator/cpu_setup.h"
#include "tools/board_emulator/elf_file.h"
#include "tools/board_emulator/image_loading.h"
#include "tools/board_emulator/instruction_sites.h"
#include "tools/board_emulator/mips_instruction.h"
#include "tools/board_emulator/uart_device.h"
#include "tools/whole_file.h"

namespace {

// unique_ptr does not call its deleter on null, so an output that was not asked for needs no check
// here.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

file_handle open_output(const std::string& path)
{
    file_handle file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw std::runtime_error(path + ": cannot write");
    return file;
}

std::uint32_t find_decode_entry(const std::string& symbols)
{
    const auto entry = elf_file(symbols).symbol_value("lzma_decode_to_memory");
    if (!entry) {
        std::fprintf(stderr, "count: %s has no lzma_decode_to_memory; decode counts as rest\n",
                     symbols.c_str());
        // An odd value equals no block start, so the decode phase is never entered and the run
        // goes on.
        return 1;
    }
    return *entry;
}

std::int64_t microseconds_until(std::chrono::steady_clock::time_point deadline)
{
    // The count is signed because it goes negative once the deadline has passed.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               deadline - std::chrono::steady_clock::now())
        .count();
}

// Runs from `entry` until an outcome, resuming wherever an instruction needed
// new hooks.
uc_err run_engine(board_session& session, std::uint32_t entry)
{
    std::uint32_t pc = entry;
    for (;;) {
        const std::int64_t remaining = microseconds_until(session.deadline);
        if (remaining <= 0)
            return UC_ERR_OK;
        // The engine does not report translating the first block it runs.
        note_translated_block(session, pc);
        // The engine's own timer is only a backstop; the block monitor
        // checks the deadline itself.
        const uc_err error = uc_emu_start(session.engine, pc, 0,
                                          static_cast<std::uint64_t>(remaining) + 1'000'000, 0);
        if (!session.restart_at || session.outcome.kind != outcome_kind::running)
            return error;
        hook_pending_sites(session);
        pc = *session.restart_at;
        session.restart_at.reset();
    }
}

// The engine stopped without a callback deciding the outcome: a wait
// instruction, the time limit, or an error of the engine's own.
void classify_stop(board_session& session, uc_err error)
{
    const std::uint32_t pc = read_register(session.engine, UC_MIPS_REG_PC);
    // The engine stops with its PC one instruction past a wait: at PC 0x80001004 the word at
    // 0x80001000 is tested.
    if (error == UC_ERR_OK && mips::is_wait(session.ram.word_at(pc - 4))) {
        if (session.phase == boot_phase::kernel)
            end_run(session, outcome_kind::kernel_end, pc - 4);
        else
            end_run(session, outcome_kind::fault, pc - 4, pc - 4,
                    "wait before the hand-off: nothing would wake the CPU");
    } else if (std::chrono::steady_clock::now() >= session.deadline) {
        // Tested before the general case, since a stop by the engine's own timer also returns
        // UC_ERR_OK and would read as an engine stop without an error.
        end_run(session, outcome_kind::fault, pc, pc, time_limit_text(session));
    } else {
        end_run(session, outcome_kind::fault, pc, pc,
                std::string("engine stopped: ") + uc_strerror(error));
    }
}

// The kernel phase has a counter too, but it is left out of both the lines and the total.
void print_counts(const board_session& session)
{
    const auto& counts = session.phase_counts;
    const auto count = [&](boot_phase phase) {
        return static_cast<unsigned long long>(counts[static_cast<std::size_t>(phase)]);
    };
    const unsigned long long startup = count(boot_phase::startup);
    const unsigned long long decode = count(boot_phase::decode);
    const unsigned long long rest = count(boot_phase::rest);
    std::fprintf(stderr, "count: startup %llu\ncount: decode %llu\ncount: rest %llu\n", startup,
                 decode, rest);
    std::fprintf(stderr, "count: total %llu\n", startup + decode + rest);
}

// The console and trace files, open for the run.
struct run_outputs {
    file_handle console;
    file_handle trace;
};

run_outputs open_outputs(board_session& session)
{
    const emulator_options& options = session.options;
    run_outputs outputs{options.console.empty() ? nullptr : open_output(options.console),
                        options.trace.empty() ? nullptr : open_output(options.trace)};
    // Unbuffered, so a line in progress shows while the decode runs.
    if (!outputs.console)
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The session only borrows the files, so the caller must keep the returned handles for as long
    // as anything writes to them.
    session.console = outputs.console ? outputs.console.get() : stdout;
    session.trace = outputs.trace.get();
    return outputs;
}

void read_inputs(board_session& session)
{
    if (!session.options.expect_kernel.empty())
        session.expected_kernel = read_whole_file(session.options.expect_kernel);
    if (!session.options.symbols.empty())
        session.decode_entry = find_decode_entry(session.options.symbols);
}

void report(const board_session& session)
{
    // The console text goes out before the outcome is printed to stderr, so the two keep their
    // order on a shared terminal.
    std::fflush(session.console);
    print_outcome(session.outcome, stderr);
    if (session.options.count)
        print_counts(session);
    if (!session.options.dump_ram.empty())
        write_whole_file(session.options.dump_ram,
                         {session.ram.bytes(), session.ram.bytes() + session.ram.size()});
}

}  // namespace

int run_board(const emulator_options& options)
{
    board_ram ram(options.ram_size, options.ram_fill);
    const std::uint32_t entry = load_image(options, ram);
    board_session session(options, ram);
    read_inputs(session);
    const run_outputs outputs = open_outputs(session);

    const engine_handle engine = create_board_cpu(ram);
    session.engine = engine.get();
    install_uart(session);
    install_block_monitor(session);
    install_translation_hook(session);
    install_fault_hooks(session);
    set_entry_registers(session.engine, options, entry);

    const auto timeout = static_cast<std::int64_t>(options.timeout_seconds * 1e6);
    session.deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout);
    const uc_err error = run_engine(session, entry);
    if (session.outcome.kind == outcome_kind::running)
        classify_stop(session, error);
    report(session);
    return exit_code_of(session.outcome.kind);
}
