/* Placeholder demo kernel: spins at its entry. */
        .text
        .set    noreorder
        .globl  __start
__start:
1:      b       1b
        nop
