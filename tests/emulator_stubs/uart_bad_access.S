/* One UART access of a form the board does not serve, at `bad`: ACCESS is
 * the instruction, t0 holds the UART base (through KSEG0 with CACHED).
 * IN_DELAY_SLOT puts it in a branch's delay slot; AFTER_GOOD_ACCESS puts a
 * served LSR load of the same block before it. */
#include "stub.h"
        .globl  __start
__start:
#if defined(CACHED)
        lui     $t0, 0x9802
#else
        lui     $t0, 0xb802
#endif
        li      $t1, 0x41
        b       1f
        nop
1:
#if defined(AFTER_GOOD_ACCESS)
        lw      $t2, 0x14($t0)
#endif
#if defined(IN_DELAY_SLOT)
        b       2f
#endif
        .globl  bad
bad:    ACCESS
2:      spin
