/* One faulting instruction at `bad`, chosen by CASE. */
#include "stub.h"
        .globl  __start, bad
__start:
        lui     $t0, 0x8010
        li      $t3, 100000
        b       1f
        nop
1:
#if CASE == 1           /* another device of the system-on-chip */
        lui     $t0, 0xb800
bad:    lw      $t1, 0($t0)
#elif CASE == 2         /* beyond the end of RAM */
        lui     $t0, 0x8400
bad:    sw      $t1, 16($t0)
#elif CASE == 3
        lui     $t0, 0x8400
bad:    sb      $t1, 3($t0)
#elif CASE == 4         /* in a delay slot */
        lui     $t0, 0xb800
        b       2f
bad:    lw      $t1, 8($t0)
2:
#elif CASE == 5         /* into the boot ROM */
        lui     $t0, 0xbfc0
        jr      $t0
        nop
#elif CASE == 6         /* into the UART */
        lui     $t0, 0xb802
        jr      $t0
        nop
#elif CASE == 7
bad:    break
#elif CASE == 8
bad:    syscall
#elif CASE == 9
bad:    .word   0xec000000      /* reserved opcode */
#elif CASE == 10
bad:    lw      $t1, 2($t0)
#elif CASE == 11
bad:    sh      $t1, 1($t0)
#elif CASE == 12        /* KSEG2 needs the TLB */
        lui     $t0, 0xc000
bad:    lw      $t1, 4($t0)
#elif CASE == 13
bad:    wait
#elif CASE == 14        /* a long loop, for the limits */
3:      addiu   $t3, $t3, -1
        bnez    $t3, 3b
        nop
#elif CASE == 15        /* endless, but no spin: the delay slot counts */
3:      b       3b
        addiu   $t3, $t3, 1
#endif
        spin
