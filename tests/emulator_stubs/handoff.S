/* Runs at the link address and jumps to the kernel load address with t9
 * and sp set, a0 to a3 untouched. */
#include "stub.h"
        .globl  __start
__start:
        li      $t9, 0x80060000
        li      $sp, 0x81cce8d0
        jr      $t9
        nop
