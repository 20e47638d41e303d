/* Start-up at the load place prints 'S' and moves on to the link address;
 * there the code writes a new kernel over the start-up that already ran
 * and enters it. The new kernel prints 'K' and ends; the old code, if it
 * ran again, would print 'S' once more. */
#include "stub.h"
        .globl  __start
__start:
        uart_put 'S'
        lui     $t0, %hi(at_link)
        addiu   $t0, $t0, %lo(at_link)
        jr      $t0
        nop

        .section .link_part, "ax"
at_link:
        la      $t0, kernel_start
        la      $t1, kernel_end
        li      $t2, 0x80060000
1:      lw      $t3, 0($t0)
        sw      $t3, 0($t2)
        addiu   $t0, $t0, 4
        bne     $t0, $t1, 1b
        addiu   $t2, $t2, 4
        li      $t9, 0x80060000
        jr      $t9
        nop

/* Position-independent: runs at 0x80060000 once copied. */
kernel_start:
        uart_put 'K'
2:      wait
        b       2b
        nop
kernel_end:
