// Host double of the loader's endless loop: spin_forever throws this, so a
// test gets control back at the point where the board would spin.
#pragma once

struct spin_forever_reached {};
