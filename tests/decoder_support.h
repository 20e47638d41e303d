// Helpers for the decoder tests: memory with inaccessible pages around it,
// and one call that sets up loader_state and decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lzma/lzma.h"

// size bytes that end exactly where an inaccessible page begins, so a read
// or write at or after the end faults; the bytes just below the start lie
// on an inaccessible page too when size is a multiple of the page size, and
// otherwise hold a canary that guard_intact() checks.
class guarded_buffer {
public:
    explicit guarded_buffer(std::size_t size, std::uint8_t fill = 0);
    ~guarded_buffer();
    guarded_buffer(const guarded_buffer&) = delete;
    guarded_buffer& operator=(const guarded_buffer&) = delete;

    std::uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    bool guard_intact() const;

private:
    std::uint8_t* mapping_;
    std::size_t mapping_size_;
    std::uint8_t* data_;
    std::size_t size_;
};

struct decode_outcome {
    decode_result result;
    std::vector<std::uint8_t> output;  // the whole output region after the decode
    std::vector<std::uint32_t> workspace;
};

// Decodes data (the range-coded bytes behind a header) with the given
// properties into an output region of output_size bytes pre-filled with
// fill; input, output and workspace are all guarded.
decode_outcome decode_guarded(const std::vector<std::uint8_t>& data, std::uint32_t lc,
                              std::uint32_t lp, std::uint32_t pb, std::uint32_t output_size,
                              std::uint8_t fill = 0xA5);

// The same for a whole .lzma-style payload (13-byte header first), read
// through the header reader as the boot sequence does.
decode_outcome decode_payload(const std::vector<std::uint8_t>& payload);
