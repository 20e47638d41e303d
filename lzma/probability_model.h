// The probability model of the range-coded data, shared by the decoder and
// by the test stream builder: the workspace layout, the coder's constants
// and the state machine. Private to lzma/ (and its tests).
#pragma once

#include <cstdint>

namespace lzma_model {

// A probability counts in 2048ths the chance that the next bit is 0. The
// updates keep it within [31, 2017], so it never reaches 0 or 2048.
constexpr std::uint32_t probability_bits = 11;
constexpr std::uint32_t probability_total = 1u << probability_bits;
constexpr std::uint32_t initial_probability = probability_total / 2;
constexpr std::uint32_t adaptation_shift = 5;
// A range below this is widened by one input byte before the next bit.
constexpr std::uint32_t top_value = 1u << 24;
constexpr std::uint32_t start_bytes = 5;

constexpr std::uint32_t state_count = 12;
// States below this follow a literal (or stand at the start); the others
// follow a match of some kind, and their literal is a matched literal.
constexpr std::uint32_t literal_states = 7;
constexpr std::uint32_t max_position_states = 16;
constexpr std::uint32_t length_states = 4;
constexpr std::uint32_t min_match_length = 2;
constexpr std::uint32_t first_slot_with_tree = 4;
constexpr std::uint32_t first_slot_with_direct_bits = 14;
constexpr std::uint32_t align_bits = 4;
constexpr std::uint32_t slot_bits = 6;

// Workspace layout: first index (in words) of every group.
constexpr std::uint32_t is_match = 0;          // state * 16 + posState
constexpr std::uint32_t is_rep = 192;          // + state
constexpr std::uint32_t is_rep_g0 = 204;       // + state
constexpr std::uint32_t is_rep_g1 = 216;       // + state
constexpr std::uint32_t is_rep_g2 = 228;       // + state
constexpr std::uint32_t is_rep0_long = 240;    // + state * 16 + posState
constexpr std::uint32_t position_slot = 432;   // 6-bit tree of length state L at + 64 * L
constexpr std::uint32_t special_position = 688;  // reverse tree of slot s at + base - s - 1
constexpr std::uint32_t align = 802;           // 4-bit reverse tree
constexpr std::uint32_t match_length = 818;    // length coder for new matches
constexpr std::uint32_t rep_length = 1332;     // length coder for repeated matches
constexpr std::uint32_t literal_coders = 1846; // 768 per literal context

// Length coder, offsets from its first element.
constexpr std::uint32_t length_choice = 0;
constexpr std::uint32_t length_choice2 = 1;
constexpr std::uint32_t length_low = 2;    // 3-bit tree of posState p at + 8 * p
constexpr std::uint32_t length_mid = 130;  // 3-bit tree of posState p at + 8 * p
constexpr std::uint32_t length_high = 258; // one 8-bit tree
constexpr std::uint32_t length_low_symbols = 8;
constexpr std::uint32_t length_mid_symbols = 8;

constexpr std::uint32_t literal_coder_size = 768;
// A matched literal reads element 256 + 256 * match bit + the node so far.
constexpr std::uint32_t matched_literal_offset = 256;

constexpr std::uint32_t workspace_words(std::uint32_t lc, std::uint32_t lp)
{
    return literal_coders + (literal_coder_size << (lc + lp));
}

// A table: one load, where the rule (below 4 to 0, 4 to 9 less 3, 10 and
// 11 less 6) takes compares and branches.
constexpr std::uint8_t literal_transitions[state_count] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5};

constexpr std::uint32_t state_after_literal(std::uint32_t state)
{
    return literal_transitions[state];
}
constexpr std::uint32_t state_after_match(std::uint32_t state)
{
    return state < literal_states ? 7 : 10;
}
constexpr std::uint32_t state_after_long_rep(std::uint32_t state)
{
    return state < literal_states ? 8 : 11;
}
constexpr std::uint32_t state_after_short_rep(std::uint32_t state)
{
    return state < literal_states ? 9 : 11;
}

}  // namespace lzma_model
