// Damaged input: every outcome stays inside the input, the output size and
// the workspace (all guarded), and every decode ends.
#include <lzma.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/decoder_support.h"
#include "tests/lzma_stream_builder.h"

namespace {

using bytes = std::vector<std::uint8_t>;

bytes sample_content()
{
    bytes content;
    std::uint32_t seed = 99;
    while (content.size() < 20000) {
        seed = seed * 1103515245 + 12345;
        const std::uint32_t run = 1 + (seed >> 24) % 40;
        for (std::uint32_t i = 0; i < run; ++i)
            content.push_back(static_cast<std::uint8_t>((seed >> 16) % 5 == 0 ? seed >> 8 : i % 13));
    }
    return content;
}

bytes encode(const bytes& content)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.lc = 1;
    options.lp = 2;
    options.pb = 2;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    bytes stream(content.size() * 2 + 1024);
    std::size_t written = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, content.data(), content.size(),
                                     stream.data(), &written, stream.size()),
              LZMA_OK);
    stream.resize(written);
    return stream;
}

TEST(DecoderSafety, TruncatedStreams)
{
    const bytes content = sample_content();
    const bytes stream = encode(content);
    const auto size = static_cast<std::uint32_t>(content.size());
    for (std::size_t length = 0; length < stream.size(); length += length < 64 ? 1 : 97) {
        SCOPED_TRACE(testing::Message() << "first " << length << " of " << stream.size());
        const bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
        const decode_outcome outcome = decode_guarded(prefix, 1, 2, 2, size);
        // The end marker follows the content: every prefix lacks bytes the
        // content needs, apart from the marker's.
        if (length + 8 < stream.size()) {
            EXPECT_EQ(outcome.result, decode_data_error);
        }
        if (outcome.result == decode_success) {
            EXPECT_TRUE(outcome.output == content);
        }
    }
}

TEST(DecoderSafety, BitFlips)
{
    const bytes content = sample_content();
    const bytes stream = encode(content);
    std::uint32_t seed = 12345;
    for (int flip = 0; flip < 1500; ++flip) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        bytes damaged = stream;
        damaged[seed % damaged.size()] ^= static_cast<std::uint8_t>(1u << (seed >> 29));
        // Larger output sizes give damaged distances room to run.
        const std::uint32_t size = static_cast<std::uint32_t>(content.size()) << (flip % 3);
        decode_guarded(damaged, 1, 2, 2, size);
    }
}

// A length that runs past the top of the address space (what a payload
// shorter than its header leaves) is refused before any read: reading at
// such a cursor would fault.
TEST(DecoderSafety, InputLengthThatWraps)
{
    std::vector<std::uint32_t> workspace(1846 + (768 << 3));
    bytes output(16, 0xA5);
    const std::uintptr_t near_top = ~std::uintptr_t{0} - 7;
    for (const std::uint32_t remaining : {8u, 100u, 0xFFFFFFF3u}) {
        loader_state = {};
        loader_state.payload_cursor = reinterpret_cast<const std::uint8_t*>(near_top);
        loader_state.payload_remaining = remaining;
        loader_state.properties = {1, 2, 2};
        EXPECT_EQ(lzma_decode_to_memory(output.data(), 16, workspace.data()), decode_data_error);
        EXPECT_EQ(output, bytes(16, 0xA5));
    }
}

}  // namespace
