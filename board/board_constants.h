/* Board and build constants of the reference board.
 * Preprocessor only: included by C++, the start-up assembly and the linker
 * script, so every value is written once. */
#ifndef BOARD_BOARD_CONSTANTS_H
#define BOARD_BOARD_CONSTANTS_H

/* The image is linked here and runs here once start-up has moved it. */
#define BOARD_LINK_ADDRESS          0x81800000
/* The board's boot loader places the image here; the kernel is decoded
 * and entered here. */
#define BOARD_KERNEL_LOAD_ADDRESS   0x80060000
/* Room for the kernel: everything between the load and link addresses. */
#define BOARD_KERNEL_ROOM           0x017A0000
/* UART registers, uncached KSEG1 view of physical 0x18020000. */
#define BOARD_UART_BASE             0xb8020000
#define BOARD_CACHE_LINE_SIZE       32
#define BOARD_STACK_SIZE            8192
/* The initial stack pointer lies this far below the stack top. */
#define BOARD_INITIAL_STACK_OFFSET  16
/* loader_state: eight 32-bit words, one cache line. */
#define BOARD_GLOBAL_BLOCK_SIZE     32

#endif
