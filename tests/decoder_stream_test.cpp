// Crafted streams: the symbols a test chooses, written by the test stream
// builder, against the decoder's results, output and probabilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "lzma/probability_model.h"
#include "tests/decoder_support.h"
#include "tests/lzma_stream_builder.h"

namespace {

using bytes = std::vector<std::uint8_t>;
using symbols = std::function<void(lzma_stream_builder&)>;
// Has to equal the fill decode_guarded uses when a test passes none, since untouched recognises
// unwritten output by this value.
constexpr std::uint8_t fill = 0xA5;

struct properties {
    std::uint32_t lc, lp, pb;
};

// True for an empty rest, so from may equal the output size but must not exceed it.
bool untouched(const bytes& output, std::size_t from)
{
    return std::all_of(output.begin() + static_cast<std::ptrdiff_t>(from), output.end(),
                       [](std::uint8_t byte) { return byte == fill; });
}

// Stops at the terminating zero, so a zero byte in the content needs a direct call to literal.
void literals(lzma_stream_builder& builder, const char* text)
{
    for (; *text != 0; ++text)
        builder.literal(static_cast<std::uint8_t>(*text));
}

// Decoding what the builder wrote gives its content and leaves every
// probability as the builder's own model has it: every decision read the
// same element, in every state, for every kind of symbol.
TEST(DecoderStream, DecodesBuilderStreamsToTheSameModel)
{
    struct test_case {
        const char* name;
        properties props;
        symbols write;
    };
    const test_case cases[] = {
        {"plain literals", {3, 0, 2}, [](auto& b) { literals(b, "kernel loader"); }},
        {"match then matched literals", {0, 1, 0},
         [](auto& b) {
             // Distances count from zero: 2 means three bytes back. The match copies "cabc" and
             // gives "abcabcabc"; the 'x' at position 9 is then coded against the byte three back,
             // 'a', and only the literals after it are plain again.
             literals(b, "abcab");
             b.match(2, 4);
             literals(b, "xyz");
         }},
        {"short rep after match", {1, 2, 2},
         [](auto& b) {
             literals(b, "abcdef");
             b.match(5, 3);
             b.short_rep();
             b.long_rep(0, 5);
             b.literal('q');
         }},
        {"history of four distances", {0, 0, 0},
         [](auto& b) {
             // 37 is odd, so the 50 values are all different modulo 256, and a copy from a wrong
             // distance shows in the output.
             for (int i = 0; i < 50; ++i)
                 b.literal(static_cast<std::uint8_t>(i * 37));
             b.match(40, 2);
             b.match(30, 2);
             b.match(20, 2);
             b.match(10, 2);  // history 10, 20, 30, 40
             // Each long_rep moves the distance it picks to the front: index 2 takes 30 and leaves
             // 30, 10, 20, 40; index 3 takes 40 and leaves 40, 30, 10, 20; index 1 takes 30 again.
             // The last two symbols therefore repeat 30.
             b.long_rep(2, 3);
             b.long_rep(3, 4);
             b.long_rep(1, 2);
             b.literal('a');
             b.long_rep(0, 9);
             b.short_rep();
         }},
        {"every length range and slot kind", {2, 2, 4},
         [](auto& b) {
             // 3000 bytes come first so that the largest distance below, 2999, has a byte to
             // reach.
             for (int i = 0; i < 3000; ++i)
                 b.literal(static_cast<std::uint8_t>((i * 7919) >> 3));
             // Distances 0 to 3 are given by their slot alone, 4 to 127 add bits with adaptive
             // probabilities, and from 128 on there are direct bits followed by four aligned ones.
             // The lengths sit on the edges of the three length ranges, 2 to 9, 10 to 17 and 18 to
             // 273.
             const std::uint32_t distances[] = {0, 1, 2, 3, 4, 5, 24, 31, 96, 127, 128, 191,
                                                1000, 2999};
             const std::uint32_t lengths[] = {2, 3, 4, 5, 9, 10, 17, 18, 100, 273};
             for (std::uint32_t d : distances)
                 for (std::uint32_t l : lengths) {
                     b.match(d, l);
                     b.literal(static_cast<std::uint8_t>(d + l));
                 }
         }},
        {"lc 8 and lp 4, beyond what liblzma writes", {8, 4, 4},
         [](auto& b) {
             literals(b, "a workspace of 3,147,574 probabilities");
             b.match(10, 20);
             literals(b, "and more");
         }},
    };
    for (const test_case& c : cases) {
        SCOPED_TRACE(c.name);
        lzma_stream_builder builder(c.props.lc, c.props.lp, c.props.pb);
        c.write(builder);
        const bytes stream = builder.finish();
        const auto size = static_cast<std::uint32_t>(builder.content().size());
        const decode_outcome outcome =
            decode_guarded(stream, c.props.lc, c.props.lp, c.props.pb, size);
        EXPECT_EQ(outcome.result, decode_success);
        EXPECT_TRUE(outcome.output == builder.content());
        // Equal output alone could hide a decoder that uses a wrong element whose probability
        // happens to suit. Comparing the whole workspace also catches an update made in the wrong
        // place.
        EXPECT_TRUE(outcome.workspace == builder.probabilities());
    }
}

TEST(DecoderStream, StateTransitions)
{
    struct test_case {
        symbols write;
        std::uint32_t state;
    };
    // A literal takes states below 4 to 0, lowers 4 to 9 by 3 and lowers 10 and 11 by 6. So a
    // match after "ab" gives 7, and two literals then give 4 and 1; after a second match the state
    // is 10, and one literal gives 4.
    const test_case cases[] = {
        {[](auto& b) { b.literal('a'); }, 0},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); }, 7},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); b.literal('c'); }, 4},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); literals(b, "cd"); }, 1},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); b.short_rep(); }, 11},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); b.short_rep(); b.long_rep(0, 2); }, 11},
        {[](auto& b) { literals(b, "ab"); b.long_rep(0, 2); }, 8},
        {[](auto& b) { literals(b, "ab"); b.short_rep(); }, 9},
        {[](auto& b) { literals(b, "ab"); b.short_rep(); b.literal('x'); }, 6},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); b.match(1, 2); }, 10},
        {[](auto& b) { literals(b, "ab"); b.match(0, 2); b.match(1, 2); b.literal('x'); }, 4},
        {[](auto& b) { literals(b, "ab"); b.long_rep(0, 2); b.short_rep(); b.literal('x'); }, 5},
    };
    for (const test_case& c : cases) {
        lzma_stream_builder builder(0, 0, 0);
        c.write(builder);
        EXPECT_EQ(builder.state(), c.state);
        const auto size = static_cast<std::uint32_t>(builder.content().size());
        const decode_outcome outcome = decode_guarded(builder.finish(), 0, 0, 0, size);
        EXPECT_EQ(outcome.result, decode_success);
        // The decoder does not return its state, but the state selects the probabilities of the
        // following symbol, so a wrong step before the last symbol shows here.
        EXPECT_TRUE(outcome.workspace == builder.probabilities());
    }
}

TEST(DecoderStream, ShortInputs)
{
    struct test_case {
        bytes data;
        std::uint32_t output_size;
        decode_result result;
    };
    // The range starts at 0xFFFFFFFF and every fresh probability halves it. The literal's match
    // decision leaves just under 2^31 and seven of its bits just under 2^24, so the eighth has to
    // fetch a byte first. Four bytes fail even for an output of 0, since the start alone takes
    // five.
    const test_case cases[] = {
        {{}, 10, decode_data_error},
        {{0}, 10, decode_data_error},
        {{0, 0, 0, 0}, 0, decode_data_error},
        {{0, 0, 0, 0}, 10, decode_data_error},
        // Five bytes start the decoder; with nothing to write the final test
        // sees range 0xFFFFFFFF and passes.
        {{0, 0, 0, 0, 0}, 0, decode_success},
        // A literal: its eighth bit needs a sixth byte.
        {{0, 0, 0, 0, 0}, 1, decode_data_error},
        {{0, 0, 0, 0, 0, 0}, 0, decode_success},
    };
    for (const test_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data.size() << " bytes, output " << c.output_size);
        const decode_outcome outcome = decode_guarded(c.data, 3, 0, 2, c.output_size);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_TRUE(untouched(outcome.output, 0));
    }
}

TEST(DecoderStream, EndMarkerStopsTheDecode)
{
    // With no room left the output size ends the decode before the marker is read; with room the
    // marker has to. Zero bytes written makes the marker the very first symbol.
    for (const std::uint32_t written : {0u, 1u, 5u, 300u})
        for (const std::uint32_t room : {0u, 1u, 100u}) {
            SCOPED_TRACE(testing::Message() << written << " bytes, " << room << " more room");
            lzma_stream_builder builder(3, 0, 2);
            for (std::uint32_t i = 0; i < written; ++i)
                builder.literal(static_cast<std::uint8_t>('a' + i % 3));
            builder.end_marker();
            const bytes content = builder.content();
            const decode_outcome outcome = decode_guarded(builder.finish(), 3, 0, 2, written + room);
            EXPECT_EQ(outcome.result, decode_success);
            EXPECT_TRUE(std::equal(content.begin(), content.end(), outcome.output.begin()));
            EXPECT_TRUE(untouched(outcome.output, written));
        }
}

// A smaller output size cuts the content there, in a match too, and the
// rest of the stream is not read.
TEST(DecoderStream, OutputSmallerThanContent)
{
    lzma_stream_builder builder(3, 0, 2);
    literals(builder, "ab");
    builder.match(1, 10);  // bytes 2 to 11
    literals(builder, "cd");
    builder.end_marker();
    const bytes content = builder.content();
    const bytes stream = builder.finish();
    // The content is "ab", ten copied bytes and "cd", 14 in all. Size 7, for example, ends the
    // decode five bytes into the match; size 14 leaves just the marker unread.
    for (std::uint32_t size = 1; size <= content.size(); ++size) {
        SCOPED_TRACE(testing::Message() << "output size " << size);
        const decode_outcome outcome = decode_guarded(stream, 3, 0, 2, size);
        EXPECT_EQ(outcome.result, decode_success);
        EXPECT_TRUE(std::equal(outcome.output.begin(), outcome.output.end(), content.begin()));
    }
}

TEST(DecoderStream, CopiesRepeatShortDistances)
{
    lzma_stream_builder one(0, 0, 0);
    one.literal(0x61);
    // The source overlaps the bytes being written: distance 0 reads the byte stored just before.
    // The copy must go forward one byte at a time, as a block copy would read positions not yet
    // filled.
    one.match(0, 5);
    EXPECT_EQ(decode_guarded(one.finish(), 0, 0, 0, 6).output, bytes(6, 0x61));

    lzma_stream_builder two(0, 0, 0);
    literals(two, "ab");
    two.match(1, 4);
    EXPECT_EQ(decode_guarded(two.finish(), 0, 0, 0, 6).output, bytes({'a', 'b', 'a', 'b', 'a', 'b'}));
}

// rep1 to rep3 start at distance 0, as rep0 does.
TEST(DecoderStream, HistoryStartsAtDistanceZero)
{
    for (const std::uint32_t index : {1u, 2u, 3u}) {
        SCOPED_TRACE(testing::Message() << "rep" << index);
        lzma_stream_builder builder(3, 0, 2);
        literals(builder, "ab");
        builder.long_rep(index, 2);
        const decode_outcome outcome = decode_guarded(builder.finish(), 3, 0, 2, 4);
        EXPECT_EQ(outcome.result, decode_success);
        EXPECT_EQ(outcome.output, bytes({'a', 'b', 'b', 'b'}));
    }
}

TEST(DecoderStream, MatchesBeforeTheFirstByteFail)
{
    const symbols cases[] = {
        [](auto& b) { b.short_rep(); },
        [](auto& b) { b.long_rep(0, 2); },
        [](auto& b) { b.long_rep(1, 2); },
        [](auto& b) { b.long_rep(2, 2); },
        [](auto& b) { b.long_rep(3, 2); },
        [](auto& b) { b.match(0, 2); },
        [](auto& b) { b.match(0xFFFFFFFE, 2); },
    };
    for (const symbols& write : cases) {
        lzma_stream_builder builder(3, 0, 2);
        write(builder);
        // These literals leave input after the bad symbol, so the decode does not end merely for
        // want of bytes. If the match were skipped, "abc" would show up in the output.
        literals(builder, "abc");
        const decode_outcome outcome = decode_guarded(builder.finish(), 3, 0, 2, 10);
        EXPECT_EQ(outcome.result, decode_data_error);
        EXPECT_TRUE(untouched(outcome.output, 0));
    }
}

// At position p, distance p - 1 reaches byte 0; distance p lies before it.
TEST(DecoderStream, DistanceLimit)
{
    // At position 10, distance 9 copies bytes 0 and 1 and succeeds, while distance 10 is refused.
    // A refused match must write nothing, but the literals before it stay in the output.
    for (const std::uint32_t position : {1u, 2u, 10u, 200u})
        for (const std::uint32_t distance : {position - 1, position, position + 1000}) {
            SCOPED_TRACE(testing::Message() << "position " << position << " distance " << distance);
            lzma_stream_builder builder(3, 0, 2);
            for (std::uint32_t i = 0; i < position; ++i)
                builder.literal(static_cast<std::uint8_t>(i));
            builder.match(distance, 2);
            const decode_outcome outcome = decode_guarded(builder.finish(), 3, 0, 2, position + 2);
            const bool reachable = distance < position;
            EXPECT_EQ(outcome.result, reachable ? decode_success : decode_data_error);
            if (reachable) {
                EXPECT_TRUE(outcome.output == builder.content());
            } else {
                EXPECT_TRUE(untouched(outcome.output, position));
            }
        }
}

// After the last symbol, whether the loop stopped at the output size or at
// an end marker: a range of 2^24 or more passes with no byte left; a smaller
// one passes while a byte is left and is refused without one.
TEST(DecoderStream, FinalRangeTest)
{
    for (const bool end_marker : {false, true}) {
        bool seen[2] = {false, false};
        for (std::uint32_t count = 1; count < 40 && !(seen[0] && seen[1]); ++count) {
            lzma_stream_builder builder(3, 0, 2);
            for (std::uint32_t i = 0; i < count; ++i)
                builder.literal(static_cast<std::uint8_t>(i * 11));
            if (end_marker)
                builder.end_marker();
            const bool below_top = builder.ended_below_top();
            const bytes content = builder.content();
            const bytes stream = builder.finish();
            seen[below_top] = true;
            SCOPED_TRACE(testing::Message() << count << " literals, end marker " << end_marker
                                            << ", below top " << below_top);

            // Room for more than the content: only the end marker ends that loop.
            const std::uint32_t size = end_marker ? count + 1 : count;
            const decode_outcome whole = decode_guarded(stream, 3, 0, 2, size);
            EXPECT_EQ(whole.result, decode_success);
            EXPECT_TRUE(std::equal(content.begin(), content.end(), whole.output.begin()));
            if (below_top) {
                const bytes shorter(stream.begin(), stream.end() - 1);
                const decode_outcome lacking = decode_guarded(shorter, 3, 0, 2, size);
                EXPECT_EQ(lacking.result, decode_data_error);
                // Written all the same.
                EXPECT_TRUE(std::equal(content.begin(), content.end(), lacking.output.begin()));
            }
        }
        EXPECT_TRUE(seen[0] && seen[1]);
    }
}

TEST(DecoderStream, FirstStartByteHasNoEffect)
{
    lzma_stream_builder builder(1, 2, 2);
    literals(builder, "first byte");
    builder.match(3, 7);
    bytes stream = builder.finish();
    for (const std::uint8_t first : {0x00, 0x5A, 0xFF}) {
        stream[0] = first;
        // 17 is the ten literals plus the match of 7. Five bytes are read into a 32-bit code at
        // the start, which leaves no place for the first of them.
        const decode_outcome outcome = decode_guarded(stream, 1, 2, 2, 17);
        EXPECT_EQ(outcome.result, decode_success);
        EXPECT_TRUE(outcome.output == builder.content());
    }
}

// The matched literal 0x62 over match byte 0x61: six equal bits through
// matched elements, the differing seventh, then one plain element.
TEST(DecoderStream, MatchedLiteralElements)
{
    struct test_case {
        std::uint8_t byte;
        std::vector<std::uint32_t> elements;
    };
    // A matched element is 256, plus 256 more if the match bit is 1, plus the bits so far behind a
    // leading 1. For 0x61 the first three are 257, 512 + 2 = 514 and 512 + 5 = 517. With 0x62 the
    // seventh bit, at 344, differs, so the eighth uses plain element 177 instead of 688. The lists
    // are sorted because the scan below goes upwards.
    const test_case cases[] = {
        {0x62, {177, 257, 267, 278, 300, 344, 514, 517}},
        {0x61, {257, 267, 278, 300, 344, 514, 517, 688}},
    };
    for (const test_case& c : cases) {
        // lp 1 gives the matched literal at position 3 its own coder.
        lzma_stream_builder builder(0, 1, 0);
        builder.literal(0x61);
        builder.match(0, 2);
        builder.literal(c.byte);
        const decode_outcome outcome = decode_guarded(builder.finish(), 0, 1, 0, 4);
        ASSERT_EQ(outcome.result, decode_success);
        EXPECT_EQ(outcome.output.back(), c.byte);
        std::vector<std::uint32_t> changed;
        const std::uint32_t coder = lzma_model::literal_coders + lzma_model::literal_coder_size;
        for (std::uint32_t i = 0; i < lzma_model::literal_coder_size; ++i)
            if (outcome.workspace[coder + i] != lzma_model::initial_probability)
                changed.push_back(i);
        EXPECT_EQ(changed, c.elements);
    }
}

// A probability moves by 1/32 of its distance to the bound and stops at
// 2017 (0 bits) and 31 (1 bits), 127 equal decisions from 1024.
TEST(DecoderStream, ProbabilitiesSaturate)
{
    struct test_case {
        std::uint8_t byte;
        std::uint32_t count;
        std::uint32_t element;  // first bit of the only literal coder
        std::uint32_t expected;
    };
    // Each step is a shift by 5 that drops the remainder: a 0 bit gives 1024 + (1024 >> 5) = 1056,
    // a 1 bit 1024 - 32 = 992. At 2017 and at 31 the shifted value is 31, so the step is 0. The
    // is_match case climbs because every literal is a 0 decision there.
    const std::uint32_t first_bit = lzma_model::literal_coders + 1;
    const test_case cases[] = {
        {0x00, 1, first_bit, 1056}, {0xFF, 1, first_bit, 992},
        {0x00, 126, first_bit, 2016}, {0x00, 127, first_bit, 2017},
        {0x00, 400, first_bit, 2017}, {0xFF, 126, first_bit, 32},
        {0xFF, 127, first_bit, 31}, {0xFF, 400, first_bit, 31},
        {0xFF, 400, lzma_model::is_match, 2017},
    };
    for (const test_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << int(c.byte));
        lzma_stream_builder builder(0, 0, 0);
        for (std::uint32_t i = 0; i < c.count; ++i)
            builder.literal(c.byte);
        const auto size = static_cast<std::uint32_t>(builder.content().size());
        const decode_outcome outcome = decode_guarded(builder.finish(), 0, 0, 0, size);
        ASSERT_EQ(outcome.result, decode_success);
        EXPECT_EQ(outcome.workspace[c.element], c.expected);
    }
}

// The fill covers exactly 1846 + (768 << (lc + lp)) words (the guard behind
// the workspace catches one more) and precedes the first read.
TEST(DecoderStream, WorkspaceFill)
{
    struct test_case {
        properties props;
        std::size_t words;
    };
    const test_case cases[] = {{{0, 0, 0}, 2614}, {{1, 2, 2}, 7990}, {{8, 4, 4}, 3147574}};
    for (const test_case& c : cases) {
        ASSERT_EQ(lzma_model::workspace_words(c.props.lc, c.props.lp), c.words);
        // Empty input fails at once, so no symbol can change a probability and the workspace shows
        // the bare fill.
        const decode_outcome outcome = decode_guarded({}, c.props.lc, c.props.lp, c.props.pb, 1);
        EXPECT_EQ(outcome.result, decode_data_error);
        EXPECT_EQ(std::count(outcome.workspace.begin(), outcome.workspace.end(), 1024u),
                  static_cast<std::ptrdiff_t>(c.words));
    }
}

}  // namespace
