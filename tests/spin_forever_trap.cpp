/*
 * Leaves by exception, so spin_forever still never returns normally.
 */
#include "tests/spin_forever_trap.h"

#include "board/platform.h"

void spin_forever()
{
    throw spin_forever_reached{};
}
