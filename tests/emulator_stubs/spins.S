/* Loops that are halts (`spin_at` spins for good) and loops that only
 * look like one, chosen by CASE. */
#include "stub.h"
        .globl  __start
__start:
        li      $t0, 100
#if CASE == 1           /* branch to itself */
        .globl  spin_at
spin_at:
        b       spin_at
        nop
#elif CASE == 2         /* jump to itself */
        .globl  spin_at
spin_at:
        j       spin_at
        nop
#elif CASE == 3         /* a conditional branch to itself, taken */
        .globl  spin_at
spin_at:
        bnez    $t0, spin_at
        nop
#elif CASE == 4         /* counts t0 down in its delay slot, then falls out */
1:      bnez    $t0, 1b
        addiu   $t0, $t0, -1
        .globl  spin_at
spin_at:
        spin
#elif CASE == 5         /* not taken: falls through */
        bnez    $zero, __start
        nop
        .globl  spin_at
spin_at:
        spin
#endif
