/*
 * Encodes chosen LZMA symbols into range-coded bytes while tracking what a decoder would hold
 * after each one. Each symbol method turns its symbol into single bits through the tree, length
 * and distance helpers; encode_bit narrows the range and adapts the probability, and normalise and
 * shift_low move finished bytes into data_. The contexts come from state_, reps_ and the size of
 * content_, so a symbol is coded before its bytes are appended. finish comes last, because it
 * flushes the bits still held in low_.
 */
#include "tests/lzma_stream_builder.h"

#include <stdexcept>

#include "lzma/probability_model.h"

namespace model = lzma_model;

namespace {

// The transitions written out as a table, independent of the decoder's
// rules: rows literal, simple match, long rep, short rep.
constexpr std::uint8_t next_state[4][12] = {
    {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 4, 5},
    {7, 7, 7, 7, 7, 7, 7, 10, 10, 10, 10, 10},
    {8, 8, 8, 8, 8, 8, 8, 11, 11, 11, 11, 11},
    {9, 9, 9, 9, 9, 9, 9, 11, 11, 11, 11, 11},
};
// Row numbers of next_state; the order here and the order of the rows must stay the same.
enum { after_literal, after_match, after_long_rep, after_short_rep };

}  // namespace

// Each probability starts at the same value, as in a decoder's fresh workspace. lc may be at most
// 8, since literal shifts by 8 - lc.
lzma_stream_builder::lzma_stream_builder(std::uint32_t lc, std::uint32_t lp, std::uint32_t pb)
    : lc_(lc), lp_(lp), pb_(pb),
      probabilities_(model::workspace_words(lc, lp), model::initial_probability)
{
}

// The output position modulo 2^pb: with pb 2 and 7 bytes written it is 3. It follows content_, so
// it must be read before the current symbol's bytes are added.
std::uint32_t lzma_stream_builder::pos_state() const
{
    return static_cast<std::uint32_t>(content_.size()) & ((1u << pb_) - 1);
}

// Moves the top byte of the 32-bit window out of low_. A later carry can still change bytes
// already moved, so the last one waits in cache_ and cache_size_ counts it together with the 0xFF
// bytes after it. With 0x12 cached, one 0xFF waiting and a carry, the output is 0x13 0x00.
void lzma_stream_builder::shift_low()
{
    // A byte below 0xFF, or a carry, settles the cached byte and the run of
    // 0xFF bytes behind it.
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(low_ >> 32);
        std::uint8_t byte = cache_;
        do {
            data_.push_back(static_cast<std::uint8_t>(byte + carry));
            byte = 0xFF;
        } while (--cache_size_ != 0);
        cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    // Counts the byte just moved out: either the new cached byte or one more 0xFF in the waiting
    // run.
    ++cache_size_;
    low_ = (low_ & 0x00FFFFFF) << 8;
}

void lzma_stream_builder::normalise()
{
    // Noted before the loop, which always leaves the range at or above top_value; each call
    // overwrites the answer of the previous bit.
    ended_below_top_ = range_ < model::top_value;
    while (range_ < model::top_value) {
        range_ <<= 8;
        shift_low();
    }
}

// The probability is that of a 0, which takes the lower part of the range; a 1 takes the rest. The
// split uses the value from before the adaptation, because the decoder also splits first and
// adapts afterwards.
void lzma_stream_builder::encode_bit(std::uint32_t& probability, std::uint32_t bit)
{
    const std::uint32_t bound = (range_ >> model::probability_bits) * probability;
    if (bit == 0) {
        range_ = bound;
        probability += (model::probability_total - probability) >> model::adaptation_shift;
    } else {
        // The sum may pass 32 bits; the 64-bit low_ keeps that carry until shift_low adds it to
        // the waiting bytes.
        low_ += bound;
        range_ -= bound;
        probability -= probability >> model::adaptation_shift;
    }
    normalise();
}

// Writes the bits from the highest down, each halving the range, with no probability involved; a 1
// selects the upper half.
void lzma_stream_builder::encode_direct_bits(std::uint32_t value, std::uint32_t bits)
{
    while (bits-- != 0) {
        range_ >>= 1;
        if ((value >> bits) & 1)
            low_ += range_;
        normalise();
    }
}

// Codes the value from its highest bit, and the bits so far select the next probability. Value 5
// in 3 bits uses nodes 1, 3 and 6. Nodes start at 1, so the element at first itself is unused.
void lzma_stream_builder::encode_tree(std::uint32_t first, std::uint32_t bits, std::uint32_t value)
{
    std::uint32_t node = 1;
    while (bits-- != 0) {
        const std::uint32_t bit = (value >> bits) & 1;
        encode_bit(probabilities_[first + node], bit);
        node = node * 2 + bit;
    }
}

// The same walk from the lowest bit: value 6 in 3 bits is sent as 0, 1, 1 through nodes 1, 2 and
// 5.
void lzma_stream_builder::encode_reverse_tree(std::uint32_t first, std::uint32_t bits,
                                              std::uint32_t value)
{
    std::uint32_t node = 1;
    for (std::uint32_t i = 0; i < bits; ++i) {
        const std::uint32_t bit = (value >> i) & 1;
        encode_bit(probabilities_[first + node], bit);
        node = node * 2 + bit;
    }
}

void lzma_stream_builder::encode_length(std::uint32_t coder, std::uint32_t length)
{
    // match and long_rep have coded their leading bits before this test, so a builder that threw
    // holds half a symbol and must be discarded.
    if (length < 2 || length > 273)
        throw std::invalid_argument("match length outside 2 to 273");
    // Lengths 2 to 9 and 10 to 17 use 3-bit trees chosen by pos_state, and 18 to 273 share one
    // 8-bit tree; length 20 becomes 18 and is sent there as 2.
    const std::uint32_t value = length - 2;
    if (value < 8) {
        encode_bit(probabilities_[coder + model::length_choice], 0);
        encode_tree(coder + model::length_low + 8 * pos_state(), 3, value);
    } else if (value < 16) {
        encode_bit(probabilities_[coder + model::length_choice], 1);
        encode_bit(probabilities_[coder + model::length_choice2], 0);
        encode_tree(coder + model::length_mid + 8 * pos_state(), 3, value - 8);
    } else {
        encode_bit(probabilities_[coder + model::length_choice], 1);
        encode_bit(probabilities_[coder + model::length_choice2], 1);
        encode_tree(coder + model::length_high, 8, value - 16);
    }
}

void lzma_stream_builder::encode_distance(std::uint32_t length, std::uint32_t distance)
{
    // Lengths 2, 3 and 4 have their own slot trees; 5 and above share the fourth.
    const std::uint32_t length_state = length - 2 < 4 ? length - 2 : 3;
    std::uint32_t slot = distance;
    // The slot holds the position of the top bit and the bit below it. For distance 100 the top
    // bit is 6 and the next is 1, so the slot is 13; below, bits is 5, base 96 and rest 4.
    // Distances under 4 are their own slot, which also keeps 0 away from __builtin_clz.
    if (distance >= 4) {
        const std::uint32_t top_bit = 31 - static_cast<std::uint32_t>(__builtin_clz(distance));
        slot = 2 * top_bit + ((distance >> (top_bit - 1)) & 1);
    }
    encode_tree(model::position_slot + 64 * length_state, 6, slot);
    if (slot < 4)
        return;
    const std::uint32_t bits = (slot >> 1) - 1;
    const std::uint32_t base = (2 | (slot & 1)) << bits;
    const std::uint32_t rest = distance - base;
    if (slot < 14) {
        // The trees for slots 4 to 13 lie back to back; as nodes start at 1, slot 4 (base 4)
        // begins exactly at special_position.
        encode_reverse_tree(model::special_position + base - slot - 1, bits, rest);
    } else {
        encode_direct_bits(rest >> 4, bits - 4);
        encode_reverse_tree(model::align, 4, rest & 15);
    }
}

void lzma_stream_builder::copy(std::uint32_t distance, std::uint32_t length)
{
    // The symbol stays in the stream although it adds no content, so tests can produce distances a
    // decoder has to refuse.
    if (distance >= content_.size())
        return;
    // Byte by byte, because source and destination may overlap: after "ab", distance 1 and length
    // 4 append "abab".
    for (std::uint32_t i = 0; i < length; ++i)
        content_.push_back(content_[content_.size() - distance - 1]);
}

void lzma_stream_builder::literal(std::uint8_t byte)
{
    const std::uint32_t position = static_cast<std::uint32_t>(content_.size());
    encode_bit(probabilities_[model::is_match + state_ * 16 + pos_state()], 0);
    const std::uint32_t previous = content_.empty() ? 0 : content_.back();
    // Low position bits go above the top lc bits of the previous byte. With lc 1, lp 2, position 5
    // and previous byte 0xC0 this is (1 << 1) + 1 = 3.
    const std::uint32_t context =
        ((position & ((1u << lp_) - 1)) << lc_) + (previous >> (8 - lc_));
    const std::uint32_t coder = model::literal_coders + 768 * context;

    std::uint32_t node = 1;
    // States from 7 up follow a match or repeat. The position test skips the match byte when the
    // distance reaches before the first byte.
    bool matching = state_ >= 7 && reps_[0] < position;
    std::uint32_t match_byte = matching ? content_[position - reps_[0] - 1] : 0;
    for (int i = 7; i >= 0; --i) {
        const std::uint32_t bit = (byte >> i) & 1;
        const std::uint32_t match_bit = (match_byte >> i) & 1;
        // Elements below 256 are the plain tree; 256 and 512 start the trees for a match bit of 0
        // and 1. The first bit that differs from the match byte returns the rest to the plain
        // tree.
        const std::uint32_t element = matching ? 256 + 256 * match_bit + node : node;
        encode_bit(probabilities_[coder + element], bit);
        node = node * 2 + bit;
        matching = matching && bit == match_bit;
    }
    content_.push_back(byte);
    state_ = next_state[after_literal][state_];
}

void lzma_stream_builder::match(std::uint32_t distance, std::uint32_t length)
{
    encode_bit(probabilities_[model::is_match + state_ * 16 + pos_state()], 1);
    encode_bit(probabilities_[model::is_rep + state_], 0);
    encode_length(model::match_length, length);
    encode_distance(length, distance);
    reps_[3] = reps_[2];
    reps_[2] = reps_[1];
    reps_[1] = reps_[0];
    reps_[0] = distance;
    state_ = next_state[after_match][state_];
    copy(distance, length);
}

// The all-ones distance marks the end. It exceeds any content size here, so copy adds nothing, but
// it does enter the history and change the state.
void lzma_stream_builder::end_marker()
{
    match(0xFFFFFFFF, 2);
}

// Repeats one byte at the latest distance; no length is coded and the history keeps its order.
void lzma_stream_builder::short_rep()
{
    encode_bit(probabilities_[model::is_match + state_ * 16 + pos_state()], 1);
    encode_bit(probabilities_[model::is_rep + state_], 1);
    encode_bit(probabilities_[model::is_rep_g0 + state_], 0);
    encode_bit(probabilities_[model::is_rep0_long + state_ * 16 + pos_state()], 0);
    state_ = next_state[after_short_rep][state_];
    copy(reps_[0], 1);
}

// index must be at most 3, as it is used on reps_ unchecked.
void lzma_stream_builder::long_rep(std::uint32_t index, std::uint32_t length)
{
    encode_bit(probabilities_[model::is_match + state_ * 16 + pos_state()], 1);
    encode_bit(probabilities_[model::is_rep + state_], 1);
    if (index == 0) {
        encode_bit(probabilities_[model::is_rep_g0 + state_], 0);
        encode_bit(probabilities_[model::is_rep0_long + state_ * 16 + pos_state()], 1);
    } else {
        encode_bit(probabilities_[model::is_rep_g0 + state_], 1);
        if (index == 1) {
            encode_bit(probabilities_[model::is_rep_g1 + state_], 0);
        } else {
            encode_bit(probabilities_[model::is_rep_g1 + state_], 1);
            encode_bit(probabilities_[model::is_rep_g2 + state_], index == 2 ? 0 : 1);
        }
        // The chosen distance moves to the front and the more recent ones shift back by one: index
        // 2 turns a, b, c, d into c, a, b, d.
        const std::uint32_t chosen = reps_[index];
        for (std::uint32_t i = index; i > 0; --i)
            reps_[i] = reps_[i - 1];
        reps_[0] = chosen;
    }
    state_ = next_state[after_long_rep][state_];
    encode_length(model::rep_length, length);
    copy(reps_[0], length);
}

std::vector<std::uint8_t> lzma_stream_builder::finish()
{
    // Five shifts push out the cached byte and the four bytes of low_; with no symbols coded the
    // result is five zero bytes.
    for (int i = 0; i < 5; ++i)
        shift_low();
    return data_;
}
