/* Sends bytes that a console must pass through untouched. */
#include "stub.h"
        .globl  __start
__start:
        uart_put 'H'
        uart_put 'i'
        uart_put 0x0a
        uart_put 0x0d
        uart_put 0x80
        uart_put 0xff
        uart_put 0x00
        .globl  done
done:   spin
