/* Placeholder entry until start-up lands: spin. */
        .section .text.startup_entry, "ax"
        .set    noreorder
        .globl  startup
startup:
1:      b       1b
        nop
