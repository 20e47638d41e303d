/* Stores CP0 Config1 at 0x80100004, writes Status with CU1 and FR among
 * its bits, then runs AFTER at `after`, whose t1 goes to 0x80100000: a
 * read of Status, or a coprocessor-1 instruction. The write is in the
 * block of `after`, in a branch's delay slot with IN_DELAY_SLOT, or left
 * out with NO_WRITE. */
#include "stub.h"
        .set    hardfloat
        .globl  __start, after
__start:
        lui     $t0, 0x8010
        mfc0    $t1, $16, 1
        sw      $t1, 4($t0)
        li      $t2, 0x3440ff00
#if defined(IN_DELAY_SLOT)
        b       1f
        mtc0    $t2, $12
        nop                     /* skipped */
1:
#elif !defined(NO_WRITE)
        mtc0    $t2, $12
#endif
after:  AFTER
        sw      $t1, 0($t0)
        spin
