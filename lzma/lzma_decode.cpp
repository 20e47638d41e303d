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

// Tree nodes are held as byte offsets from the tree's element 0 (4 x node),
// so the element of the next bit is one add away.
constexpr std::uint32_t node_step = sizeof(std::uint32_t);

LZMA_INLINE std::uint32_t& element(std::uint32_t* tree, std::uint32_t node)
{
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(tree) + node);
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

// One decision with the given probability; appends the bit to node
// (node = 2 x node + bit, in byte offsets).
LZMA_INLINE bool decode_bit(range_decoder& rc, std::uint32_t& probability, std::uint32_t& node)
{
    if (!normalise(rc))
        return false;
    const std::uint32_t p = probability;
    const std::uint32_t bound = (rc.range >> probability_bits) * p;
    if (rc.code < bound) {
        rc.range = bound;
        probability = p + ((probability_total - p) >> adaptation_shift);
        node = node * 2;
    } else {
        rc.range -= bound;
        rc.code -= bound;
        probability = p - (p >> adaptation_shift);
        node = node * 2 + node_step;
    }
    return true;
}

LZMA_INLINE bool decode_bit(range_decoder& rc, std::uint32_t& probability, bool& bit)
{
    std::uint32_t node = 0;
    if (!decode_bit(rc, probability, node))
        return false;
    bit = node != 0;
    return true;
}

// How tree bits are decided. On the board the fewest instructions win, and
// that is a branch per bit. A host CPU with deep speculation loses more on
// the missed branches of near-even bits and on the load of the next node's
// probability: there both next probabilities are loaded before the decision
// and the outcome is picked by conditional moves.
#if defined(__mips__) || defined(LZMA_BRANCHING_TREES)
constexpr bool trees_select = false;
#else
constexpr bool trees_select = true;
#endif

// What one decision makes of the range decoder in the select form: for a 0
// the range becomes bound and code stays, for a 1 both lose bound. The
// probability moves by (p - towards) >> 5, towards being 2017 for a 0 and 0
// for a 1; next is the probability of the node the bit leads to, path the
// caller's value for that outcome (the child node, or the matched literal's
// steering).
struct tree_decision {
    std::uint32_t range;
    std::uint32_t code;
    std::uint32_t towards;
    std::uint32_t next;
    std::uint32_t path;
    std::uint32_t bit;
};

// One compare, then a conditional move for each value. The outputs are
// early-clobbered: an input of equal value (two zeros, say) must not share
// a register with a value the moves change.
LZMA_INLINE tree_decision decide_tree_bit(std::uint32_t range, std::uint32_t code,
                                          std::uint32_t bound, std::uint32_t next_zero,
                                          std::uint32_t next_one, std::uint32_t path_zero,
                                          std::uint32_t path_one)
{
    constexpr std::uint32_t towards_zero = probability_total - 31;
#if defined(__x86_64__)
    std::uint32_t new_range = range - bound, new_code = code, towards = 0, next = next_one,
                  path = path_one, bit = 0;
    asm("cmpl %[bound], %[code]\n\t"
        "cmovbl %[bound], %[range]\n\t"
        "cmovael %[code_one], %[code]\n\t"
        "cmovbl %[towards_zero], %[towards]\n\t"
        "cmovbl %[next_zero], %[next]\n\t"
        "cmovbl %[path_zero], %[path]\n\t"
        "setae %b[bit]"
        : [range] "+&r"(new_range), [code] "+&r"(new_code), [towards] "+&r"(towards),
          [next] "+&r"(next), [path] "+&r"(path), [bit] "+&q"(bit)
        : [bound] "r"(bound), [code_one] "r"(code - bound), [towards_zero] "r"(towards_zero),
          [next_zero] "r"(next_zero), [path_zero] "r"(path_zero)
        : "cc");
    return {new_range, new_code, towards, next, path, bit};
#else
    const bool zero = code < bound;
    return {zero ? bound : range - bound, zero ? code : code - bound, zero ? towards_zero : 0,
            zero ? next_zero : next_one, zero ? path_zero : path_one, zero ? 0u : 1u};
#endif
}

// decode_bit without a branch on the bit, for a probability p already
// loaded; p then becomes the probability of the node the bit leads to.
LZMA_INLINE bool decode_tree_step(range_decoder& rc, std::uint32_t& probability, std::uint32_t& p,
                                  std::uint32_t next_zero, std::uint32_t next_one,
                                  std::uint32_t path_zero, std::uint32_t path_one,
                                  tree_decision& d)
{
    if (!normalise(rc))
        return false;
    const std::uint32_t bound = (rc.range >> probability_bits) * p;
    d = decide_tree_bit(rc.range, rc.code, bound, next_zero, next_one, path_zero, path_one);
    rc.range = d.range;
    rc.code = d.code;
    // Shifted arithmetically, p - ((p - 2017) >> 5) is p + ((2048 - p) >> 5).
    probability = p - static_cast<std::uint32_t>(static_cast<std::int32_t>(p - d.towards) >>
                                                 adaptation_shift);
    p = d.next;
    return true;
}

// A tree of n bits from node 1 in the select form; reversed collects the
// bits with the first decoded the least significant.
LZMA_INLINE bool decode_tree_select(range_decoder& rc, std::uint32_t* tree, std::uint32_t bits,
                                    std::uint32_t& node, std::uint32_t& reversed)
{
    std::uint32_t p = element(tree, node);
#pragma GCC unroll 8
    for (std::uint32_t i = 0; i < bits; ++i) {
        const std::uint32_t child_zero = 2 * node, child_one = 2 * node + node_step;
        std::uint32_t next_zero = 0, next_one = 0;
        if (i + 1 < bits) {  // the last bit leads to no node
            next_zero = element(tree, child_zero);
            next_one = element(tree, child_one);
        }
        tree_decision d;
        if (!decode_tree_step(rc, element(tree, node), p, next_zero, next_one, child_zero,
                              child_one, d))
            return false;
        node = d.path;
        reversed |= d.bit << i;
    }
    return true;
}

// n bits, the first decoded the most significant; tree names element 0.
LZMA_INLINE bool decode_bit_tree(range_decoder& rc, std::uint32_t* tree, std::uint32_t bits,
                                 std::uint32_t& value)
{
    std::uint32_t node = node_step;
    const std::uint32_t limit = node_step << bits;
    if constexpr (trees_select) {
        std::uint32_t reversed = 0;
        if (!decode_tree_select(rc, tree, bits, node, reversed))
            return false;
    } else {
        do
            if (!decode_bit(rc, element(tree, node), node))
                return false;
        while (node < limit);
    }
    value = (node - limit) / node_step;
    return true;
}

// A matched literal in the select form, all eight bits: element 256 + 256
// x match bit + node while every bit has equalled its match bit, the plain
// element node after the first difference. In byte offsets, as node: steer
// is those 256 elements until the difference and 0 after it, and the match
// bit stands at byte_end, 256 elements too.
LZMA_INLINE bool decode_matched_literal(range_decoder& rc, std::uint32_t* coder,
                                        std::uint32_t match_byte, std::uint32_t& node)
{
    constexpr std::uint32_t byte_end = node_step << 8;
    std::uint32_t steer = matched_literal_offset * node_step;
    std::uint32_t match_bits = match_byte << 3;
    std::uint32_t p = element(coder, steer + (match_bits & byte_end) + node);
#pragma GCC unroll 8
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t match_bit = match_bits & byte_end;
        std::uint32_t& probability = element(coder, steer + (match_bit & steer) + node);
        match_bits <<= 1;
        // A 0 keeps the steering only against a match bit 0, a 1 only
        // against a 1.
        const std::uint32_t steer_zero = steer & ~match_bit;
        const std::uint32_t steer_one = steer & match_bit;
        std::uint32_t next_zero = 0, next_one = 0;
        if (i < 7) {
            const std::uint32_t next_match_bit = match_bits & byte_end;
            next_zero = element(coder, steer_zero + (next_match_bit & steer_zero) + 2 * node);
            next_one =
                element(coder, steer_one + (next_match_bit & steer_one) + 2 * node + node_step);
        }
        tree_decision d;
        if (!decode_tree_step(rc, probability, p, next_zero, next_one, steer_zero, steer_one, d))
            return false;
        node = node * 2 + d.bit * node_step;
        steer = d.path;
    }
    return true;
}

// n bits, the first decoded the least significant.
LZMA_INLINE bool decode_reverse_bit_tree(range_decoder& rc, std::uint32_t* tree, std::uint32_t bits,
                                         std::uint32_t& value)
{
    std::uint32_t node = node_step;
    if constexpr (trees_select) {
        value = 0;
        return decode_tree_select(rc, tree, bits, node, value);
    }
    std::uint32_t result = 0;
    const std::uint32_t limit = node_step << bits;
    for (std::uint32_t place = 1; node < limit; place <<= 1) {
        bool bit;
        std::uint32_t& probability = element(tree, node);
        if (!decode_bit(rc, probability, bit))
            return false;
        node = node * 2 + (bit ? node_step : 0);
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
            std::uint32_t node = node_step;
            if constexpr (trees_select) {
                if (state >= literal_states) {
                    const std::uint32_t match_byte = out[-static_cast<std::ptrdiff_t>(rep0)];
                    if (!decode_matched_literal(rc, coder, match_byte, node))
                        return decode_data_error;
                } else {
                    std::uint32_t value;
                    if (!decode_bit_tree(rc, coder, 8, value))
                        return decode_data_error;
                    node = value * node_step;
                }
            } else {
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
                        if (!decode_bit(rc, element(matched, match_bit + node), bit))
                            return decode_data_error;
                        node = node * 2 + (bit ? node_step : 0);
                        if (bit ? match_bit == 0 : match_bit != 0)
                            break;
                    } while (node < byte_end);
                }
                while (node < byte_end)
                    if (!decode_bit(rc, element(coder, node), node))
                        return decode_data_error;
            }
            node /= node_step;
            previous = node & 0xFF;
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
                std::uint32_t* tree = probs + special_position + distance - slot - 1;
                if (slot >= first_slot_with_direct_bits) {
                    std::uint32_t direct;
                    if (!decode_direct_bits(rc, bits - align_bits, direct))
                        return decode_data_error;
                    distance += direct << align_bits;
                    tree = probs + align;
                    bits = align_bits;
                }
                std::uint32_t low;
                if constexpr (trees_select) {
                    // Unrolled for the align tree, given its count as a constant.
                    if (slot >= first_slot_with_direct_bits) {
                        if (!decode_reverse_bit_tree(rc, tree, align_bits, low))
                            return decode_data_error;
                    } else if (!decode_reverse_bit_tree(rc, tree, bits, low))
                        return decode_data_error;
                } else if (!decode_reverse_bit_tree(rc, tree, bits, low))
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
        // Byte by byte, ascending, so a distance shorter than the length
        // repeats the latest bytes; four at a time after the remainder.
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
