// On the board loader_state lies at a link-time address; on the host it is
// an ordinary object that tests set up.
#include "boot/loader_state.h"

loader_state_block loader_state;
