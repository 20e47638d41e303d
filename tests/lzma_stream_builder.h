// Test-only range encoder over the decoder's probability model: writes the
// symbols a test chooses, for any lc, lp and pb, and keeps the bytes a
// correct decoder produces from them.
#pragma once

#include <cstdint>
#include <vector>

class lzma_stream_builder {
public:
    lzma_stream_builder(std::uint32_t lc, std::uint32_t lp, std::uint32_t pb);

    // Plain or matched, as the state asks.
    void literal(std::uint8_t byte);
    // distance 0 names the byte written last; length 2 to 273.
    void match(std::uint32_t distance, std::uint32_t length);
    void short_rep();
    // A repeated match with the distance at history place index (0 to 3).
    void long_rep(std::uint32_t index, std::uint32_t length);
    void end_marker();

    // The range-coded data, flushed; the builder is finished then.
    std::vector<std::uint8_t> finish();

    // The bytes a decoder writes for the symbols so far (a symbol that
    // reaches before the first byte adds nothing).
    const std::vector<std::uint8_t>& content() const { return content_; }
    std::uint32_t state() const { return state_; }
    // The probabilities as a decoder of the same symbols leaves them.
    const std::vector<std::uint32_t>& probabilities() const { return probabilities_; }
    // Whether the last bit left the range below 2^24, so a decoder stops
    // with one byte of the flushed data still unread.
    bool ended_below_top() const { return ended_below_top_; }

private:
    void encode_bit(std::uint32_t& probability, std::uint32_t bit);
    void encode_direct_bits(std::uint32_t value, std::uint32_t bits);
    void encode_tree(std::uint32_t first, std::uint32_t bits, std::uint32_t value);
    void encode_reverse_tree(std::uint32_t first, std::uint32_t bits, std::uint32_t value);
    void encode_length(std::uint32_t coder, std::uint32_t length);
    void encode_distance(std::uint32_t length, std::uint32_t distance);
    void normalise();
    void shift_low();
    std::uint32_t pos_state() const;
    void copy(std::uint32_t distance, std::uint32_t length);

    std::uint32_t lc_, lp_, pb_;
    std::vector<std::uint32_t> probabilities_;
    std::uint32_t state_ = 0;
    std::uint32_t reps_[4] = {0, 0, 0, 0};  // distances, most recent first
    std::vector<std::uint8_t> content_;

    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFF;
    std::uint8_t cache_ = 0;
    std::uint64_t cache_size_ = 1;
    bool ended_below_top_ = false;
    std::vector<std::uint8_t> data_;
};
