/* UART bytes, cache operations and a sync in a known order; the loop
 * runs its cache operations three times. */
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
        li      $t1, 3
        .globl  loop_cache
loop_cache:
        cache   0x15, 64($t0)
        addiu   $t1, $t1, -1
        bnez    $t1, loop_cache
        addiu   $t0, $t0, 32
        spin
