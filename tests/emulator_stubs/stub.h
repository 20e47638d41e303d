/* Shared by the emulator's test stubs: sending a byte the way the loader
 * does, and the endless loop that ends a stub. */
        .set    noreorder

/* Sends `byte`: polls LSR bit 5, stores to the THR, polls again. Uses t7,
 * t8 and t9. */
        .macro  uart_put byte
        lui     $t8, 0xb802
        li      $t9, \byte
.Lbefore\@:
        lw      $t7, 0x14($t8)
        andi    $t7, $t7, 0x20
        beqz    $t7, .Lbefore\@
        nop
        sw      $t9, 0($t8)
.Lafter\@:
        lw      $t7, 0x14($t8)
        andi    $t7, $t7, 0x20
        beqz    $t7, .Lafter\@
        nop
        .endm

        .macro  spin
.Lspin\@:
        b       .Lspin\@
        nop
        .endm
