/* Known instruction counts per phase: 6 at the load place, then at the
 * link address 4 before the call, 5 in lzma_decode_to_memory and 2 after
 * it up to the hand-off. */
#include "stub.h"
        .globl  __start
__start:
        nop
        nop
        lui     $t0, %hi(at_link)
        addiu   $t0, $t0, %lo(at_link)
        jr      $t0
        nop

        .section .link_part, "ax"
at_link:
        nop
        li      $t9, 0x80060000
        jal     lzma_decode_to_memory
        nop
        jr      $t9
        nop

        .globl  lzma_decode_to_memory
lzma_decode_to_memory:
        nop
        nop
        nop
        jr      $ra
        nop
