/* startup: the loader's entry and the image's first byte.
 *
 * Entered by a jump from the board's boot loader, in kernel mode, wherever
 * that placed the image (0x80060000 on the reference board).
 *
 * Register contract:
 *   a0-a3  the boot arguments; never touched here.
 *   ra     clobbered by the position probe; means nothing afterwards.
 *   t0-t4  scratch. Every other register keeps the boot loader's value.
 *   sp     no stack until the end: set to stack_top - 16 just before the
 *          jump to run_boot_sequence.
 *
 * Until that jump the code runs where it was placed, so it is position
 * independent: only relative branches; absolute addresses are data.
 */
#include "board/board_constants.h"

#define CP0_COUNT    $9
#define CP0_COMPARE  $11
#define CP0_STATUS   $12
#define CP0_CAUSE    $13
#define CP0_CONFIG   $16
#define CP0_WATCHLO  $18
#define CP0_WATCHHI  $19

#define STATUS_CU0   0x1000      /* upper half of bit 28 */
#define CONFIG_K0_CACHEABLE_WRITEBACK 3
#define DCACHE_HIT_WRITEBACK_INVALIDATE 0x15
#define ICACHE_HIT_INVALIDATE 0x10

        .section .text.startup_entry, "ax"
        .set    noreorder
        .globl  startup
        .type   startup, @function
startup:
        mtc0    $zero, CP0_WATCHLO
        mtc0    $zero, CP0_WATCHHI
        mtc0    $zero, CP0_CAUSE
        /* Kernel mode, interrupts off, coprocessor 0 usable; the rest kept. */
        mfc0    $t0, CP0_STATUS
        lui     $t1, STATUS_CU0
        or      $t0, $t0, $t1
        ins     $t0, $zero, 0, 5          /* IE, EXL, ERL, KSU */
        mtc0    $t0, CP0_STATUS
        ehb
        /* KSEG0 cacheable, write-back. */
        mfc0    $t0, CP0_CONFIG
        li      $t1, CONFIG_K0_CACHEABLE_WRITEBACK
        ins     $t0, $t1, 0, 3
        mtc0    $t0, CP0_CONFIG
        nop
        mtc0    $zero, CP0_COUNT
        mtc0    $zero, CP0_COMPARE
        ehb

        /* Where are we? $ra = run-time address of the probe's target. */
        bal     probe
        nop
probe:
        la      $t0, probe
        subu    $t0, $ra, $t0              /* place - link address */
        lui     $t3, %hi(global_block_start)   /* end of copy and write-back */
        beqz    $t0, clear_loader_state
        addiu   $t3, $t3, %lo(global_block_start)

        /* Copy the image to the link address, word by word, forward, up to
         * loader_state: whole cache lines, since both ends are 32-aligned. */
        li      $t1, BOARD_LINK_ADDRESS
        addu    $t2, $t1, $t0
copy_word:
        lw      $t4, 0($t2)
        addiu   $t2, $t2, 4
        addiu   $t1, $t1, 4
        bne     $t1, $t3, copy_word
        sw      $t4, -4($t1)

        /* Write the copy back to RAM and drop stale instruction lines, so
         * the code at the link address is what gets fetched. */
        li      $t1, BOARD_LINK_ADDRESS
writeback_line:
        cache   DCACHE_HIT_WRITEBACK_INVALIDATE, 0($t1)
        addiu   $t1, $t1, BOARD_CACHE_LINE_SIZE
        bne     $t1, $t3, writeback_line
        cache   ICACHE_HIT_INVALIDATE, -BOARD_CACHE_LINE_SIZE($t1)
        sync

clear_loader_state:
        move    $t1, $t3
        la      $t3, global_block_end
clear_word:
        addiu   $t1, $t1, 4
        bne     $t1, $t3, clear_word
        sw      $zero, -4($t1)

        la      $sp, stack_top - BOARD_INITIAL_STACK_OFFSET
        la      $t0, run_boot_sequence
        jr      $t0
        nop
        .size   startup, . - startup
