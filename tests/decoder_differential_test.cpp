// Streams from an independent encoder decode to exactly their input.
#include <lzma.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/decoder_support.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// Field order matters: the tests fill this with bare brace lists such as {3, 0, 2, 6, LZMA_MF_BT4,
// true}.
struct encoder_settings {
    std::uint32_t lc, lp, pb;
    std::uint32_t preset;  // may carry LZMA_PRESET_EXTREME
    lzma_match_finder match_finder;
    bool end_marker;
};

bytes encode(const bytes& input, const encoder_settings& settings)
{
    lzma_options_lzma options;
    // The preset call fills the whole struct and returns true on failure, so the fields set below
    // must come after it or they would be overwritten.
    if (lzma_lzma_preset(&options, settings.preset))
        throw std::runtime_error("preset refused");
    options.lc = settings.lc;
    options.lp = settings.lp;
    options.pb = settings.pb;
    options.mf = settings.match_finder;
    // 4 MiB is as large as the biggest input used here (4 << 20), so a match may reach back over
    // the whole input.
    options.dict_size = 1u << 22;
    // Without the flag the stream ends after its last symbol, and the decoder can stop only by
    // reaching the output size.
    options.ext_flags = settings.end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_set_ext_size(options, input.size());
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options},
                                   {LZMA_VLI_UNKNOWN, nullptr}};
    // Noise grows a little when encoded, and an empty input still yields some bytes; the half
    // extra and the fixed 1024 cover both.
    bytes output(input.size() + input.size() / 2 + 1024);
    std::size_t written = 0;
    const lzma_ret ret = lzma_raw_buffer_encode(filters, nullptr, input.data(), input.size(),
                                                output.data(), &written, output.size());
    if (ret != LZMA_OK)
        throw std::runtime_error("encoder failed: " + std::to_string(ret));
    output.resize(written);
    return output;
}

// A xorshift step that advances the caller's seed. Zero would stay zero for ever, so seeds must be
// nonzero.
std::uint32_t next_random(std::uint32_t& seed)
{
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

// The seed is taken by value, so the same size and seed give the same bytes again and a failure
// can be repeated.
bytes random_bytes(std::size_t size, std::uint32_t seed)
{
    bytes data(size);
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(next_random(seed) >> 24);
    return data;
}

bytes text(std::size_t size, std::uint32_t seed)
{
    static const char* const words[] = {"kernel ", "loader ", "range ", "decoder ", "the ",
                                        "of ", "probability ", "match ", "literal\n", "state, ",
                                        "distance ", "board. ", "0x80060000 ", "and "};
    std::string result;
    // Whole words are appended until the size is reached, so the cut below may end the text in the
    // middle of a word.
    while (result.size() < size)
        result += words[next_random(seed) % std::size(words)];
    result.resize(size);
    return bytes(result.begin(), result.end());
}

// Machine code and tables: this test program's own image.
bytes code(std::size_t size)
{
    std::ifstream file("/proc/self/exe", std::ios::binary);
    bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (data.size() < size)
        data.insert(data.end(), data.begin(), data.end());
    data.resize(size);
    return data;
}

// Long runs, short repeats and noise in turn: every kind of symbol.
bytes mixed(std::size_t size, std::uint32_t seed)
{
    bytes data;
    const bytes words = text(4096, seed);
    while (data.size() < size) {
        const std::uint32_t kind = next_random(seed) % 4;
        // Runs are 1 to 300 bytes long, so some exceed 273, the longest single match, and need
        // more than one symbol.
        const std::uint32_t length = 1 + next_random(seed) % 300;
        for (std::uint32_t i = 0; i < length; ++i) {
            // Kind 0 gives zeros, 1 noise, 2 bytes picked from the text and 3 a cycle of seven
            // values. For kind 2 the index moves by two per byte, because data.size() and i both
            // grow.
            if (kind == 0)
                data.push_back(0);
            else if (kind == 1)
                data.push_back(static_cast<std::uint8_t>(next_random(seed)));
            else if (kind == 2)
                data.push_back(words[(data.size() + i) % words.size()]);
            else
                data.push_back(static_cast<std::uint8_t>(i % 7));
        }
    }
    data.resize(size);
    return data;
}

void expect_round_trip(const bytes& input, const encoder_settings& settings)
{
    SCOPED_TRACE(testing::Message() << "lc " << settings.lc << " lp " << settings.lp << " pb "
                                    << settings.pb << " preset " << settings.preset << " mf "
                                    << settings.match_finder << " end marker "
                                    << settings.end_marker << " size " << input.size());
    const bytes stream = encode(input, settings);
    const auto size = static_cast<std::uint32_t>(input.size());
    const decode_outcome exact = decode_guarded(stream, settings.lc, settings.lp, settings.pb, size);
    EXPECT_EQ(exact.result, decode_success);
    EXPECT_TRUE(exact.output == input);
    // Only a stream with a marker can be given spare room. Without one the decoder would look for
    // more symbols after the last and fail for lack of input.
    if (settings.end_marker) {
        // The end marker stops the decode and leaves the rest untouched.
        const decode_outcome longer =
            decode_guarded(stream, settings.lc, settings.lp, settings.pb, size + 100, 0x3C);
        EXPECT_EQ(longer.result, decode_success);
        EXPECT_TRUE(std::equal(input.begin(), input.end(), longer.output.begin()));
        EXPECT_EQ(std::count(longer.output.begin() + size, longer.output.end(), 0x3C), 100);
    }
}

TEST(DecoderDifferential, EveryAcceptedLcLpPb)
{
    const bytes input = mixed(48 * 1024, 7);
    // lc + lp stops at 4, the most liblzma encodes. That leaves 15 pairs, times 5 values of pb, so
    // 75 round trips; the parity of the sum switches the end marker on and off.
    for (std::uint32_t lc = 0; lc <= 4; ++lc)
        for (std::uint32_t lp = 0; lc + lp <= 4; ++lp)
            for (std::uint32_t pb = 0; pb <= 4; ++pb)
                expect_round_trip(input, {lc, lp, pb, 2, LZMA_MF_BT4, (lc + lp + pb) % 2 == 0});
}

TEST(DecoderDifferential, PresetsAndMatchFinders)
{
    const bytes inputs[] = {text(300 * 1024, 1), code(300 * 1024), mixed(300 * 1024, 3)};
    const encoder_settings settings[] = {
        {3, 0, 2, 0, LZMA_MF_HC3, false},
        {3, 0, 2, 1, LZMA_MF_HC4, true},
        {1, 2, 2, 6, LZMA_MF_BT2, false},
        {0, 2, 0, 6, LZMA_MF_BT3, true},
        {1, 2, 2, 9 | LZMA_PRESET_EXTREME, LZMA_MF_BT4, false},
        {4, 0, 4, 9, LZMA_MF_BT4, true},
    };
    for (const bytes& input : inputs)
        for (const encoder_settings& setting : settings)
            expect_round_trip(input, setting);
}

TEST(DecoderDifferential, SizesFromEmptyToMegabytes)
{
    // 273 is the longest match. 274 equal bytes are the first size that one literal and one
    // full-length match can cover exactly; the small sizes have little or nothing to match.
    const std::size_t sizes[] = {0, 1, 2, 3, 5, 17, 273, 274, 4096};
    for (const std::size_t size : sizes) {
        expect_round_trip(random_bytes(size, 11), {3, 0, 2, 6, LZMA_MF_BT4, false});
        expect_round_trip(text(size, 12), {3, 0, 2, 6, LZMA_MF_BT4, true});
        expect_round_trip(bytes(size, 0), {1, 2, 2, 6, LZMA_MF_BT4, true});
    }
    expect_round_trip(bytes(3 << 20, 0), {3, 0, 2, 1, LZMA_MF_HC4, false});
    expect_round_trip(random_bytes(1 << 20, 5), {0, 0, 0, 0, LZMA_MF_HC3, true});
    expect_round_trip(mixed(4 << 20, 9), {1, 2, 2, 1, LZMA_MF_HC4, false});
    expect_round_trip(code(2 << 20), {1, 2, 2, 6, LZMA_MF_BT4, true});
}

// The same through the 13-byte header reader, as the boot sequence does it.
TEST(DecoderDifferential, WholePayloadThroughHeaderReader)
{
    const bytes input = text(100 * 1024, 4);
    const bytes stream = encode(input, {1, 2, 2, 6, LZMA_MF_BT4, false});
    // The properties byte is (pb * 5 + lp) * 9 + lc, here 109 for lc 1, lp 2, pb 2, and has to
    // agree with the settings given to encode. The next four bytes are the dictionary size, low
    // byte first: 0x00800000.
    bytes payload = {(2 * 5 + 2) * 9 + 1, 0x00, 0x00, 0x80, 0x00};
    // Eight size bytes, low byte first: 102400 is 0x19000 and gives 00 90 01 and five zeros. The
    // stream has no end marker, so the decode depends on this field to know where to stop.
    for (int shift = 0; shift < 64; shift += 8)
        payload.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(input.size()) >> shift));
    payload.insert(payload.end(), stream.begin(), stream.end());
    const decode_outcome outcome = decode_payload(payload);
    EXPECT_EQ(outcome.result, decode_success);
    EXPECT_TRUE(outcome.output == input);
}

}  // namespace
