/* Demo kernel: what the loader hands over, as the kernel sees it.
 *
 * Linked and entered at 0x80060000. It prints one line on the UART, with
 * the same polled protocol as the loader (LSR bit 5 polled with 32-bit
 * loads before and after each 32-bit THR store), then ends with `wait`
 * in a loop: interrupts are off, so the CPU stays there, and the board
 * emulator takes a wait after the hand-off as the kernel's end.
 *
 * The line, every value 8 lower-case hexadecimal digits, ended by LF CR:
 *
 *   demo kernel: a0=%08x a1=%08x a2=%08x a3=%08x t9=%08x sp=%08x status=%08x config=%08x size=%08x crc=%08x\n\r
 *
 *   a0..a3, t9, sp  the registers at entry
 *   status, config  CP0 Status and Config at entry
 *   size            the image's length in bytes: the word at offset 8
 *   crc             CRC-32 (reflected, polynomial 0xedb88320, initial and
 *                   final value all ones) of the `size` bytes from
 *                   0x80060000, that word included
 *
 * The word at offset 8 holds the image's own length; tools/pad_kernel
 * appends filler behind the image and rewrites it with the padded length.
 *
 * Registers: s0..s7 keep the reported values; the CRC table (1 KiB) is
 * built just below the image, in RAM that neither the loader nor the
 * kernel image uses. No stack.
 */
        .text
        .set    noreorder
        .globl  __start

#define CRC_TABLE       0x8005fc00
#define UART_BASE_HIGH  0xb802          /* 0xb8020000 */
#define UART_LSR        0x14
#define UART_THR        0x00
#define LSR_THRE        0x20

__start:
        b       demo_main
        nop
image_size:
        .word   image_end - __start

demo_main:
        move    $s0, $a0
        move    $s1, $a1
        move    $s2, $a2
        move    $s3, $a3
        move    $s4, $t9
        move    $s5, $sp
        mfc0    $s6, $12                /* Status */
        mfc0    $s7, $16                /* Config */

        /* CRC table: entry n is n shifted right eight times through the
         * polynomial. */
        li      $t0, CRC_TABLE
        li      $t1, 0
        li      $t7, 0xedb88320
1:      move    $t2, $t1
        li      $t3, 8
2:      andi    $t4, $t2, 1
        srl     $t2, $t2, 1
        beqz    $t4, 3f
        addiu   $t3, $t3, -1
        xor     $t2, $t2, $t7
3:      bnez    $t3, 2b
        nop
        sw      $t2, 0($t0)
        addiu   $t1, $t1, 1
        sltiu   $t4, $t1, 256
        bnez    $t4, 1b
        addiu   $t0, $t0, 4

        /* CRC over the image, one byte per table look-up. */
        li      $t0, CRC_TABLE
        la      $t5, __start
        la      $t6, image_size
        lw      $t6, 0($t6)
        addu    $t6, $t5, $t6           /* end */
        li      $t2, -1
4:      lbu     $t3, 0($t5)
        addiu   $t5, $t5, 1
        xor     $t3, $t3, $t2
        andi    $t3, $t3, 0xff
        sll     $t3, $t3, 2
        addu    $t3, $t3, $t0
        lw      $t3, 0($t3)
        srl     $t2, $t2, 8
        bne     $t5, $t6, 4b
        xor     $t2, $t2, $t3
        nor     $t2, $t2, $zero
        move    $t0, $t2                /* kept in t0: the prints use neither t0 nor s-registers */

        .macro  print_field label, value
        la      $a0, \label
        jal     print_string
        nop
        jal     print_hex
        move    $a1, \value
        .endm

        print_field text_a0, $s0
        print_field text_a1, $s1
        print_field text_a2, $s2
        print_field text_a3, $s3
        print_field text_t9, $s4
        print_field text_sp, $s5
        print_field text_status, $s6
        print_field text_config, $s7
        la      $t1, image_size
        lw      $t1, 0($t1)
        print_field text_size, $t1
        print_field text_crc, $t0
        la      $a0, text_line_end
        jal     print_string
        nop

kernel_end:
        wait
        b       kernel_end
        nop

/* Sends the NUL-terminated string at a0 as it is. Returns through ra;
 * uses a0, v0, v1, t7, t8, t9. */
print_string:
        lbu     $v0, 0($a0)
        beqz    $v0, 1f
        addiu   $a0, $a0, 1
        la      $t7, put_char
        jalr    $v1, $t7
        nop
        b       print_string
        nop
1:      jr      $ra
        nop

/* Sends a1 as 8 lower-case hexadecimal digits. Returns through ra; uses
 * a1, a2, v0, v1, t7, t8, t9. */
print_hex:
        li      $a2, 8
1:      srl     $v0, $a1, 28
        sltiu   $t7, $v0, 10
        bnez    $t7, 2f
        addiu   $v0, $v0, '0'
        addiu   $v0, $v0, 'a' - '0' - 10
2:      la      $t7, put_char
        jalr    $v1, $t7
        sll     $a1, $a1, 4
        addiu   $a2, $a2, -1
        bnez    $a2, 1b
        nop
        jr      $ra
        nop

/* Sends the byte in v0: waits for an empty holding register, stores the
 * byte, waits again. Returns through v1; uses t8, t9. */
put_char:
        lui     $t8, UART_BASE_HIGH
1:      lw      $t9, UART_LSR($t8)
        andi    $t9, $t9, LSR_THRE
        beqz    $t9, 1b
        nop
        sw      $v0, UART_THR($t8)
2:      lw      $t9, UART_LSR($t8)
        andi    $t9, $t9, LSR_THRE
        beqz    $t9, 2b
        nop
        jr      $v1
        nop

text_a0:        .asciz  "demo kernel: a0="
text_a1:        .asciz  " a1="
text_a2:        .asciz  " a2="
text_a3:        .asciz  " a3="
text_t9:        .asciz  " t9="
text_sp:        .asciz  " sp="
text_status:    .asciz  " status="
text_config:    .asciz  " config="
text_size:      .asciz  " size="
text_crc:       .asciz  " crc="
text_line_end:  .asciz  "\n\r"
        /* The assembler pads the section to 16 bytes; the image ends there. */
        .balign 16
image_end:
