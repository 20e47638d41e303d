// The boot sequence: banner, payload header, decode, cache write-back and
// the jump into the kernel.
#include "board/board.h"
#include "boot/boot.h"
#include "boot/loader_state.h"
#include "console/console.h"
#include "image/link_symbols.h"
#include "lzma/lzma.h"

namespace {

// a0-a3 as the board's boot loader passed them; handed on bit for bit.
struct boot_arguments {
    std::uint32_t a0, a1, a2, a3;
};

// A plain jump, not a call: a0-a3 as received, sp as start-up set it and
// t9 holding the entry, which is what the kernel expects. The kernel reads
// memory the loader wrote, so no store may be left behind the jump.
[[noreturn]] void enter_kernel(const boot_arguments& arguments, std::uint32_t entry)
{
    register std::uint32_t a0 asm("$4") = arguments.a0;
    register std::uint32_t a1 asm("$5") = arguments.a1;
    register std::uint32_t a2 asm("$6") = arguments.a2;
    register std::uint32_t a3 asm("$7") = arguments.a3;
    register std::uint32_t t9 asm("$25") = entry;
    const std::uint32_t initial_sp =
        reinterpret_cast<std::uint32_t>(stack_top) - board::initial_stack_offset;
    asm volatile(".set push\n\t.set noreorder\n\t"
                 "move $sp, %5\n\t"
                 "jr $25\n\t"
                 "nop\n\t"
                 ".set pop"
                 :
                 : "r"(a0), "r"(a1), "r"(a2), "r"(a3), "r"(t9), "r"(initial_sp)
                 : "memory");
    __builtin_unreachable();
}

}  // namespace

void run_boot_sequence(std::uint32_t a0, std::uint32_t a1, std::uint32_t a2, std::uint32_t a3)
{
    const boot_arguments arguments{a0, a1, a2, a3};

    console_printf("\n\nKestrune kernel loader for AR7XXX/AR9XXX\n");
    console_printf("Kernel payload: LZMA, decoded in place\n");

    loader_state.kernel_load_address = reinterpret_cast<std::uint8_t*>(board::kernel_load_address);
    loader_state.payload_cursor = payload_start;
    loader_state.payload_remaining = static_cast<std::uint32_t>(image_end - payload_start);

    if (!decode_lzma_properties(read_payload_header())) {
        console_printf("Incorrect LZMA stream properties!\n");
        halt_system();
    }
    // A size of 0 would sweep the whole address space in the write-back;
    // one above the room would decode over the running loader.
    if (loader_state.kernel_size - 1 >= board::kernel_room) {
        console_printf("Incorrect kernel size in LZMA header!\n");
        halt_system();
    }

    console_printf("Decompressing kernel... ");
    if (lzma_decode_to_memory(reinterpret_cast<std::uint8_t*>(board::kernel_load_address),
                              loader_state.kernel_size, stack_top) != decode_success) {
        console_printf("failed, ");
        console_printf("data error!\n");
        halt_system();
    }
    console_printf("done!\n");

    const std::uint32_t entry = reinterpret_cast<std::uint32_t>(loader_state.kernel_load_address);
    writeback_cache_range(entry, loader_state.kernel_size);
    console_printf("Starting kernel at %08x...\n\n", entry);
    enter_kernel(arguments, entry);
}
