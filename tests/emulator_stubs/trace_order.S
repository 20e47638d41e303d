/* UART bytes, cache operations and a sync in a known order; the loop
 * runs its pair three times, the second in the branch's delay slot. */
#include "stub.h"
        .globl  __start
__start:
        uart_put 'A'
        lui     $t0, 0x8010
        .globl  cache_d
cache_d:
        cache   0x15, 0($t0)
        .globl  cache_i
cache_i:
        cache   0x10, 32($t0)
        .globl  barrier
barrier:
        sync
        uart_put 'B'
        addiu   $t1, $t0, 0x60
        .globl  loop_cache
loop_cache:
        cache   0x15, 0($t0)
        addiu   $t0, $t0, 32
        bne     $t0, $t1, loop_cache
        .globl  loop_slot
loop_slot:
        cache   0x10, -32($t0)
        spin
