// The in-memory LZMA decoder: one routine that decodes the whole
// range-coded stream straight into the output, which is its own dictionary.
#include <cstddef>
#include <cstdint>

#include "lzma/lzma.h"
#include "lzma/probability_model.h"

namespace {

using namespace lzma_model;

#define LZMA_INLINE [[gnu::always_inline]] inline

struct range_decoder {
    const std::uint8_t* input;      // next unread byte
    const std::uint8_t* input_end;  // one past the last byte that may be read
    std::uint32_t range;            // at least 2^24 after a normalisation, never below 2^16
    std::uint32_t code;
};

// Every primitive returns false when it needs an input byte and none is
// left; the caller then stops at once.

// Tree nodes are held as node offsets, the byte offset 4 x node from the
// tree's element 0, so the element of the next bit is one add away.
constexpr std::uint32_t node_step = sizeof(std::uint32_t);

LZMA_INLINE std::uint32_t& element(std::uint32_t* tree, std::uint32_t node_offset)
{
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(tree) + node_offset);
}

LZMA_INLINE bool normalise(range_decoder& rc)
{
    if (rc.range < top_value) {
        if (rc.input == rc.input_end)
            return false;
        rc.range <<= 8;
        rc.code = (rc.code << 8) | *rc.input++;
    }
    return true;
}

// One decision with the given probability; appends the bit to the node
// offset (node = 2 x node + bit, in byte offsets).
LZMA_INLINE bool decode_bit(range_decoder& rc, std::uint32_t& probability,
                            std::uint32_t& node_offset)
{
    if (!normalise(rc))
        return false;
    const std::uint32_t p = probability;
    const std::uint32_t bound = (rc.range >> probability_bits) * p;
    if (rc.code < bound) {
        rc.range = bound;
        probability = p + ((probability_total - p) >> adaptation_shift);
        node_offset = node_offset * 2;
    } else {
        rc.range -= bound;
        rc.code -= bound;
        probability = p - (p >> adaptation_shift);
        node_offset = node_offset * 2 + node_step;
    }
    return true;
}

LZMA_INLINE bool decode_bit(range_decoder& rc, std::uint32_t& probability, bool& bit)
{
    std::uint32_t node_offset = 0;
    if (!decode_bit(rc, probability, node_offset))
        return false;
    bit = node_offset != 0;
    return true;
}

// n bits, the first decoded the most significant; tree names element 0.
LZMA_INLINE bool decode_bit_tree(range_decoder& rc, std::uint32_t* tree, std::uint32_t bits,
                                 std::uint32_t& value)
{
    std::uint32_t node_offset = node_step;
    const std::uint32_t limit = node_step << bits;
    do
        if (!decode_bit(rc, element(tree, node_offset), node_offset))
            return false;
    while (node_offset < limit);
    value = (node_offset - limit) / node_step;
    return true;
}

// n bits, the first decoded the least significant.
LZMA_INLINE bool decode_reverse_bit_tree(range_decoder& rc, std::uint32_t* tree, std::uint32_t bits,
                                         std::uint32_t& value)
{
    std::uint32_t node_offset = node_step;
    std::uint32_t result = 0;
    const std::uint32_t limit = node_step << bits;
    for (std::uint32_t place = 1; node_offset < limit; place <<= 1) {
        bool bit;
        std::uint32_t& probability = element(tree, node_offset);
        if (!decode_bit(rc, probability, bit))
            return false;
        node_offset = node_offset * 2 + (bit ? node_step : 0);
        if (bit)
            result |= place;
    }
    value = result;
    return true;
}

// n bits of probability one half, the first decoded the most significant.
LZMA_INLINE bool decode_direct_bits(range_decoder& rc, std::uint32_t bits, std::uint32_t& value)
{
    std::uint32_t result = 0;
    for (std::uint32_t i = 0; i < bits; ++i) {
        if (!normalise(rc))
            return false;
        rc.range >>= 1;
        // An unsigned compare, not a sign test of code - range: a corrupt
        // code may exceed the halved range by 2^31 or more.
        const std::uint32_t bit = rc.code >= rc.range;
        rc.code -= rc.range & (0u - bit);
        result = (result << 1) | bit;
    }
    value = result;
    return true;
}

// The match length less 2, 0 to 271.
LZMA_INLINE bool decode_length(range_decoder& rc, std::uint32_t* coder, std::uint32_t pos_state,
                               std::uint32_t& value)
{
    bool choice;
    if (!decode_bit(rc, coder[length_choice], choice))
        return false;
    std::uint32_t* tree = coder + length_low + 8 * pos_state;
    std::uint32_t bits = 3;
    std::uint32_t first = 0;
    if (choice) {
        if (!decode_bit(rc, coder[length_choice2], choice))
            return false;
        tree = coder + length_mid + 8 * pos_state;
        first = length_low_symbols;
        if (choice) {
            tree = coder + length_high;
            bits = 8;
            first = length_low_symbols + length_mid_symbols;
        }
    }
    if (!decode_bit_tree(rc, tree, bits, value))
        return false;
    value += first;
    return true;
}

LZMA_INLINE void init_probabilities(std::uint32_t* workspace, std::uint32_t lc_plus_lp)
{
    const std::uint32_t count = literal_coders + (literal_coder_size << lc_plus_lp);
    for (std::uint32_t i = 0; i < count; ++i)
        workspace[i] = initial_probability;
}

// The first of the five start bytes is shifted out of code by the other four.
LZMA_INLINE bool start_range_decoder(range_decoder& rc, const std::uint8_t* first,
                                     const std::uint8_t* end)
{
    rc.input = first;
    rc.input_end = end;
    rc.code = 0;
    for (std::uint32_t i = 0; i < start_bytes; ++i) {
        if (rc.input == rc.input_end)
            return false;
        rc.code = (rc.code << 8) | *rc.input++;
    }
    rc.range = 0xFFFFFFFF;
    return true;
}

// Reads nothing: leftover input is ignored, but a stream that lacks the byte
// its last normalisation would need is refused.
LZMA_INLINE decode_result finish_range_decoder(const range_decoder& rc)
{
    if (rc.range < top_value && rc.input == rc.input_end)
        return decode_data_error;
    return decode_success;
}

}  // namespace

extern "C" decode_result lzma_decode_to_memory(std::uint8_t* output, std::uint32_t output_size,
                                               std::uint32_t* workspace)
{
    const std::uint32_t lc = loader_state.properties.lc;
    const std::uint32_t lp = loader_state.properties.lp;
    const std::uint32_t pb = loader_state.properties.pb;
    const std::uint8_t* const input = loader_state.payload_cursor;
    const std::uint32_t input_length = loader_state.payload_remaining;

    loader_state.probability_workspace = workspace;
    init_probabilities(workspace, lc + lp);

    // A length that runs past the top of the address space (a payload
    // shorter than its header leaves one) names no readable data.
    const std::uintptr_t input_address = reinterpret_cast<std::uintptr_t>(input);
    if (input_length > ~std::uintptr_t{0} - input_address)
        return decode_data_error;

    range_decoder rc;
    if (!start_range_decoder(rc, input, input + input_length))
        return decode_data_error;

    std::uint32_t* const probs = workspace;
    const std::uint32_t pos_mask = (1u << pb) - 1;
    const std::uint32_t literal_pos_mask = (1u << lp) - 1;
    const std::uint32_t context_shift = 8 - lc;

    std::uint8_t* out = output;
    std::uint8_t* const out_end = output + output_size;
    std::uint32_t state = 0;
    std::uint32_t rep0 = 1, rep1 = 1, rep2 = 1, rep3 = 1;  // distances plus one
    std::uint32_t previous = 0;

    while (out != out_end) {
        const std::uint32_t position = static_cast<std::uint32_t>(out - output);
        const std::uint32_t pos_state = position & pos_mask;
        bool bit;
        if (!decode_bit(rc, probs[is_match + state * max_position_states + pos_state], bit))
            return decode_data_error;

        if (!bit) {
            // (pos << 8 | previous) >> (8 - lc) puts the position's bits above
            // the previous byte's top lc bits.
            const std::uint32_t context =
                (((position & literal_pos_mask) << 8) | previous) >> context_shift;
            std::uint32_t* const coder = probs + literal_coders + literal_coder_size * context;
            std::uint32_t node_offset = node_step;
            const std::uint32_t byte_end = node_step << 8;
            if (state >= literal_states) {
                // Element 256 + 256 x match bit + node while every bit has
                // equalled its match bit; the plain loop below takes the
                // bits after the first difference.
                std::uint32_t* const matched = coder + matched_literal_offset;
                const std::uint32_t match_byte = out[-static_cast<std::ptrdiff_t>(rep0)];
                std::uint32_t match_bits = match_byte << 2;
                do {
                    match_bits <<= 1;  // the current match bit at 256 elements
                    const std::uint32_t match_bit = match_bits & byte_end;
                    if (!decode_bit(rc, element(matched, match_bit + node_offset), bit))
                        return decode_data_error;
                    node_offset = node_offset * 2 + (bit ? node_step : 0);
                    if (bit ? match_bit == 0 : match_bit != 0)
                        break;
                } while (node_offset < byte_end);
            }
            while (node_offset < byte_end)
                if (!decode_bit(rc, element(coder, node_offset), node_offset))
                    return decode_data_error;
            previous = (node_offset / node_step) & 0xFF;
            *out++ = static_cast<std::uint8_t>(previous);
            state = state_after_literal(state);
            continue;
        }

        std::uint32_t* length_coder;
        bool new_distance = false;
        if (!decode_bit(rc, probs[is_rep + state], bit))
            return decode_data_error;
        if (!bit) {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            new_distance = true;
            length_coder = probs + match_length;
            state = state_after_match(state);
        } else {
            if (!decode_bit(rc, probs[is_rep_g0 + state], bit))
                return decode_data_error;
            if (!bit) {
                if (!decode_bit(rc, probs[is_rep0_long + state * max_position_states + pos_state],
                                bit))
                    return decode_data_error;
                if (!bit) {
                    // Short rep: rep0 lies within the output once a byte exists.
                    if (position == 0)
                        return decode_data_error;
                    previous = out[-static_cast<std::ptrdiff_t>(rep0)];
                    *out++ = static_cast<std::uint8_t>(previous);
                    state = state_after_short_rep(state);
                    continue;
                }
            } else {
                std::uint32_t chosen;
                if (!decode_bit(rc, probs[is_rep_g1 + state], bit))
                    return decode_data_error;
                if (!bit) {
                    chosen = rep1;
                } else {
                    if (!decode_bit(rc, probs[is_rep_g2 + state], bit))
                        return decode_data_error;
                    if (!bit) {
                        chosen = rep2;
                    } else {
                        chosen = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = chosen;
            }
            length_coder = probs + rep_length;
            state = state_after_long_rep(state);
        }

        std::uint32_t length;
        if (!decode_length(rc, length_coder, pos_state, length))
            return decode_data_error;

        if (new_distance) {
            const std::uint32_t length_state = length < length_states ? length : length_states - 1;
            std::uint32_t slot;
            if (!decode_bit_tree(rc, probs + position_slot + (length_state << slot_bits), slot_bits,
                                 slot))
                return decode_data_error;
            std::uint32_t distance = slot;
            if (slot >= first_slot_with_tree) {
                std::uint32_t bits = (slot >> 1) - 1;
                distance = (2 | (slot & 1)) << bits;
                std::uint32_t* tree;
                if (slot < first_slot_with_direct_bits) {
                    tree = probs + (special_position + distance - slot - 1);
                } else {
                    std::uint32_t direct;
                    if (!decode_direct_bits(rc, bits - align_bits, direct))
                        return decode_data_error;
                    distance += direct << align_bits;
                    tree = probs + align;
                    bits = align_bits;
                }
                std::uint32_t low;
                if (!decode_reverse_bit_tree(rc, tree, bits, low))
                    return decode_data_error;
                distance += low;
            }
            rep0 = distance + 1;
            if (rep0 == 0)
                break;  // end marker
        }

        // The only distance test: it keeps every distance in the history
        // within the bytes written, which the matched literal and the short
        // rep rely on.
        if (position < rep0)
            return decode_data_error;
        std::uint32_t count = length + min_match_length;
        const std::uint32_t room = static_cast<std::uint32_t>(out_end - out);
        if (count > room)
            count = room;  // cut at the output size; the rest is dropped
        // Four single-byte moves per pass, ascending, after the one to three
        // bytes of the remainder; never word moves: a distance shorter than
        // the length overlaps the match with itself, and its reads must see
        // the bytes this same copy has just written.
        const std::uint8_t* from = out - rep0;
        std::uint8_t* const stop = out + count;
        if (count & 1)
            *out++ = *from++;
        if (count & 2) {
            out[0] = from[0];
            out[1] = from[1];
            out += 2;
            from += 2;
        }
        while (out != stop) {
            out[0] = from[0];
            out[1] = from[1];
            out[2] = from[2];
            out[3] = from[3];
            out += 4;
            from += 4;
        }
        previous = out[-1];
    }

    return finish_range_decoder(rc);
}
