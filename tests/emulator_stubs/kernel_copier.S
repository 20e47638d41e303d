/* A loader without compression: at its link address it copies KERNEL (a
 * file path string) to the kernel load address and enters it as the
 * loader does, t9 the entry, sp its stack, a0 to a3 untouched. */
#include "stub.h"
        .globl  __start
__start:
        la      $t0, kernel_start
        la      $t1, kernel_end
        li      $t2, 0x80060000
        beq     $t0, $t1, 2f
        nop
1:      lw      $t3, 0($t0)
        sw      $t3, 0($t2)
        addiu   $t0, $t0, 4
        bne     $t0, $t1, 1b
        addiu   $t2, $t2, 4
2:      li      $t9, 0x80060000
        li      $sp, 0x81cce8d0
        jr      $t9
        nop
        .align  2
kernel_start:
        .incbin KERNEL
        .align  2
kernel_end:
