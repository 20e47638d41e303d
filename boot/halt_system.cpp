/*
 * Prints a last notice, then spins, so callers never regain control.
 */
#include "board/platform.h"
#include "boot/boot.h"
#include "console/console.h"

void halt_system()
{
    console_printf("\nSystem halted!\n");
    spin_forever();
}
