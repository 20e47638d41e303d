// Payload decoding: the 13-byte header reader and the in-memory LZMA decoder.
#pragma once

#include <cstdint>

#include "boot/loader_state.h"

// Payload header, in stream order: properties byte, dictionary size (u32 LE,
// ignored), uncompressed size (u64 LE, low half used).
constexpr std::uint32_t payload_header_size = 13;
// Properties bytes from 9 * 5 * 5 up cannot be split into lc, lp and pb.
constexpr std::uint32_t first_refused_properties = 225;

// Takes the byte at loader_state.payload_cursor; counts payload_remaining
// down. Tests no bound: the caller knows a byte is left.
std::uint32_t payload_next_byte();

// Reads the 13 header bytes, writes loader_state.kernel_size and returns the
// properties byte.
std::uint8_t read_payload_header();

// Splits an accepted properties byte into loader_state.properties (written
// pb, lp, lc). A byte of 225 or more is refused and nothing is written.
bool decode_lzma_properties(std::uint8_t properties);

enum decode_result : std::uint32_t {
    decode_success = 0,
    decode_data_error = 1,
};

// Decodes the range-coded data from loader_state.payload_cursor
// (payload_remaining bytes) with loader_state.properties into output, at
// most output_size bytes, with the probabilities in workspace, which must
// hold 1846 + (768 << (lc + lp)) words. Writes loader_state's
// probability_workspace once and nothing else there.
extern "C" decode_result lzma_decode_to_memory(std::uint8_t* output, std::uint32_t output_size,
                                               std::uint32_t* workspace);
