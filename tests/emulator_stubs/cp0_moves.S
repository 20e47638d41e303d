/* Reads CP0 Status and Config at entry, writes Config and reads it back,
 * once in the middle of a block and once in a branch's delay slot, and
 * writes Status, Count and a register without a name. The words read go
 * to 0x80100000 on. */
#include "stub.h"
        .globl  __start
__start:
        lui     $t0, 0x8010
        mfc0    $t1, $12
        sw      $t1, 0($t0)
        mfc0    $t1, $16
        sw      $t1, 4($t0)
        .globl  write_zero
write_zero:
        mtc0    $zero, $16
        mfc0    $t1, $16
        sw      $t1, 8($t0)
        li      $t2, -1
        .globl  write_ones
write_ones:
        mtc0    $t2, $16
        b       1f
        mfc0    $t1, $16
        nop                     /* skipped: the read ends its block */
1:      sw      $t1, 12($t0)
        li      $t2, 0x1000ff00
        .globl  write_status
write_status:
        mtc0    $t2, $12
        ehb
        .globl  write_count
write_count:
        mtc0    $zero, $9
        .globl  write_unnamed
write_unnamed:
        mtc0    $t2, $16, 2
        spin
