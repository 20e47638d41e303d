/*
 * Walks the cache lines covering a byte range, writing data back before dropping stale
 * instructions.
 */
#include "boot/boot.h"

namespace {

constexpr std::uint32_t line_mask = ~(board::cache_line_size - 1);

}  // namespace

void writeback_cache_range(std::uint32_t first, std::uint32_t length)
{
    std::uint32_t line = first & line_mask;
    // Subtracting 1 keeps a range ending on a line boundary from touching the next line.
    const std::uint32_t last_line = (first + length - 1) & line_mask;
    for (;;) {
        // D Hit_Writeback_Invalidate, then I Hit_Invalidate.
        asm volatile("cache 0x15, 0(%0)\n\tcache 0x10, 0(%0)" : : "r"(line) : "memory");
        if (line == last_line)
            return;
        line += board::cache_line_size;
    }
}
