// loader_state: the loader's only writable global data, one cache line at
// the global block start, zeroed by start-up before the boot sequence runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"

struct lzma_properties {
    std::uint32_t lc;  // literal context bits, 0 to 8
    std::uint32_t lp;  // literal position bits, 0 to 4
    std::uint32_t pb;  // position bits, 0 to 4
};

struct loader_state_block {
    std::uint32_t payload_remaining;      // payload bytes not yet taken by payload_next_byte
    const std::uint8_t* payload_cursor;   // next unread payload byte
    lzma_properties properties;
    std::uint32_t* probability_workspace; // first word of the workspace (the stack top)
    std::uint32_t kernel_size;            // low 32 bits of the header's uncompressed size
    std::uint8_t* kernel_load_address;    // where the kernel is decoded and entered
};

// Placed by the link layout at the global block start; the host build of the
// loader logic provides an ordinary object instead.
extern "C" loader_state_block loader_state;

#if defined(__mips__)
// The target layout is fixed: eight 32-bit words, exactly one cache line.
static_assert(sizeof(loader_state_block) == board::global_block_size);
static_assert(alignof(loader_state_block) == 4);
static_assert(offsetof(loader_state_block, payload_remaining) == 0);
static_assert(offsetof(loader_state_block, payload_cursor) == 4);
static_assert(offsetof(loader_state_block, properties) == 8);
static_assert(offsetof(loader_state_block, probability_workspace) == 20);
static_assert(offsetof(loader_state_block, kernel_size) == 24);
static_assert(offsetof(loader_state_block, kernel_load_address) == 28);
#endif
