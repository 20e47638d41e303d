/* Link layout of the loader image, linked at the link address:
 *   code (startup first), read-only strings, payload on a 4-byte boundary,
 *   then above the image: gap to 32 bytes, loader_state, 8 KiB stack,
 *   probability workspace from the stack top.
 * Preprocessed with the board constants before the link. */
#include "board/board_constants.h"

OUTPUT_FORMAT("elf32-tradbigmips")
OUTPUT_ARCH(mips)
ENTRY(startup)

SECTIONS
{
    . = BOARD_LINK_ADDRESS;

    /* Code needs no more than word alignment; the assembler's default of
     * 16 would pad between every object. */
    .text : SUBALIGN(4) {
        KEEP(*(.text.startup_entry))
        *(.text .text.*)
        code_end = .;
        *(.rodata .rodata.*)
        strings_end = .;
        . = ALIGN(4);
        payload_start = .;
        KEEP(*(.payload))
        image_end = .;
    } = 0

    global_block_start = ALIGN(image_end, BOARD_CACHE_LINE_SIZE);
    loader_state = global_block_start;
    global_block_end = global_block_start + BOARD_GLOBAL_BLOCK_SIZE;
    stack_top = global_block_end + BOARD_STACK_SIZE;

    /* Nothing writable may land in the image: it is copied, never written. */
    .writable_data (NOLOAD) : {
        writable_data_start = .;
        *(.data .data.* .sdata .sdata.* .bss .bss.* .sbss .sbss.* COMMON .scommon)
        writable_data_end = .;
    }
    .constructors (NOLOAD) : {
        constructors_start = .;
        *(.init_array .init_array.* .ctors .ctors.* .fini_array .fini_array.* .dtors .dtors.*)
        constructors_end = .;
    }

    /* Dropped on purpose: assembler and compiler notes that the board never
     * reads. The link refuses any other section that this layout does not
     * place (--orphan-handling=error). */
    /DISCARD/ : {
        *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.note .note.*)
        *(.gnu.attributes) *(.eh_frame .eh_frame_hdr) *(.mdebug.*)
    }
}

ASSERT(startup == BOARD_LINK_ADDRESS, "startup must be the image's first byte")
ASSERT(image_end - payload_start >= 13, "payload is shorter than its 13-byte header")
ASSERT(loader_state % BOARD_CACHE_LINE_SIZE == 0, "loader_state must start a cache line")
ASSERT(BOARD_KERNEL_LOAD_ADDRESS + (global_block_start - BOARD_LINK_ADDRESS) <= BOARD_LINK_ADDRESS,
       "image too long: start-up's copy from the load address would reach the link address")
ASSERT(writable_data_end == writable_data_start,
       "writable data (.data/.bss) would land in the image: the loader's only globals are loader_state")
ASSERT(constructors_end == constructors_start,
       "a static constructor or destructor would land in the image")
