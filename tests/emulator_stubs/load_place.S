/* Records where it runs: the run-time address of `probe` at 0x80000100. */
#include "stub.h"
        .globl  __start
__start:
        bal     probe
        nop
probe:  lui     $t0, 0x8000
        sw      $ra, 0x100($t0)
        .globl  done
done:   spin
