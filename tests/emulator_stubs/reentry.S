/* Jumps back to its own entry at the kernel load address once, without
 * ever running at the link address: no hand-off. */
#include "stub.h"
        .globl  __start
__start:
        li      $t2, 0x1234
        beq     $s0, $t2, done
        nop
        li      $s0, 0x1234
        b       __start
        nop
        .globl  done
done:   spin
