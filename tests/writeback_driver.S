/* Calls writeback_cache_range(FIRST, LENGTH) once, then spins, so a test
 * can read the cache operations of one range from the emulator's trace. */
        .text
        .set    noreorder
        .globl  __start
__start:
        li      $a0, FIRST
        jal     _Z21writeback_cache_rangejj
        li      $a1, LENGTH
1:      b       1b
        nop
