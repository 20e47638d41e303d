// The payload header reader and the properties split, run on the host
// against the host loader_state.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lzma/lzma.h"

namespace {

using header_bytes = std::array<std::uint8_t, 13>;

// Guard bytes on both sides catch a read or cursor step outside the header.
constexpr std::uint8_t guard = 0xa5;
// Four bytes suffice to show a small misstep: a value read from one of them would carry 0xa5,
// which no header case contains.
constexpr std::size_t guard_size = 4;

struct header_read {
    std::uint8_t properties;
    std::uint32_t kernel_size;
    std::ptrdiff_t cursor_advance;
    std::uint32_t remaining;
};

// Places the header between the guards and starts the cursor on its first byte, so cursor_advance
// counts only bytes the reader consumed. stream_length goes into payload_remaining alone and need
// not match the 21 bytes allocated, which lets a test check the countdown from millions without
// building such a stream.
header_read read_header(const header_bytes& header, std::uint32_t stream_length)
{
    std::vector<std::uint8_t> stream(guard_size, guard);
    stream.insert(stream.end(), header.begin(), header.end());
    stream.insert(stream.end(), guard_size, guard);
    // Taken after the last insert, since an insert may reallocate the vector and leave an earlier
    // pointer dangling.
    const std::uint8_t* first = stream.data() + guard_size;

    // Clears what the previous case left, so a kernel_size that the reader failed to write cannot
    // pass by accident.
    loader_state = {};
    loader_state.payload_cursor = first;
    loader_state.payload_remaining = stream_length;
    const std::uint8_t properties = read_payload_header();
    // The cursor is returned as an offset because the vector it points into ends with this
    // function; callers use the returned values and must not follow loader_state.payload_cursor.
    return {properties, loader_state.kernel_size, loader_state.payload_cursor - first,
            loader_state.payload_remaining};
}

struct header_case {
    const char* name;
    header_bytes header;
    std::uint8_t properties;
    std::uint32_t kernel_size;
};

// Size bytes with the top bit set must count unsigned; the high half of the
// size and the dictionary size must change nothing.
const header_case header_cases[] = {
    {"reference", {0x6d, 0x00, 0x00, 0x80, 0x00, 0xd5, 0x08, 0xf3, 0x00, 0x00, 0x00, 0x00, 0x00}, 0x6d,
     15'927'509},
    {"top byte of the low half", {0x5d, 0, 0, 0x80, 0, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0}, 0x5d, 16'777'216},
    {"high half ignored", {0x6d, 0, 0, 0x80, 0, 0xd5, 0x08, 0xf3, 0x00, 0x01, 0x00, 0x00, 0x00}, 0x6d,
     15'927'509},
    {"all-ones size", {0x6d, 0, 0, 0x80, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, 0x6d, 0xffffffff},
    {"dictionary size 0", {0x6d, 0x00, 0x00, 0x00, 0x00, 0xd5, 0x08, 0xf3, 0, 0, 0, 0, 0}, 0x6d, 15'927'509},
    {"dictionary size all ones", {0x6d, 0xff, 0xff, 0xff, 0xff, 0xd5, 0x08, 0xf3, 0, 0, 0, 0, 0}, 0x6d,
     15'927'509},
    {"properties 0xff", {0xff, 0, 0, 0x80, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}, 0xff, 1},
};

TEST(payload_header, reads_thirteen_bytes_and_takes_the_low_half_of_the_size)
{
    constexpr std::uint32_t reference_stream_length = 5'026'458;
    for (const header_case& c : header_cases) {
        SCOPED_TRACE(c.name);
        const header_read read = read_header(c.header, reference_stream_length);
        EXPECT_EQ(read.properties, c.properties);
        // The size is little-endian: d5 08 f3 00 reads as 0x00f308d5, which is 15,927,509.
        EXPECT_EQ(read.kernel_size, c.kernel_size);
        EXPECT_EQ(read.cursor_advance, 13);
        EXPECT_EQ(read.remaining, reference_stream_length - 13);
    }
}

TEST(payload_header, next_byte_is_unsigned_and_counts_down_with_wrap)
{
    // One byte is enough, as the pointer one past it may be formed and compared. Had 0xff been
    // sign-extended, the result would be 0xffffffff instead of 255.
    const std::uint8_t byte = 0xff;
    loader_state = {};
    loader_state.payload_cursor = &byte;
    EXPECT_EQ(payload_next_byte(), 255u);
    EXPECT_EQ(loader_state.payload_cursor, &byte + 1);
    EXPECT_EQ(loader_state.payload_remaining, 0xffffffffu);  // no bound is tested
}

// The byte packs (pb * 5 + lp) * 9 + lc, so 0x6d = 109 = (2 * 5 + 2) * 9 + 1 stands for lc 1, lp
// 2, pb 2.
struct split_case {
    std::uint8_t properties;
    std::uint32_t lc, lp, pb;
};

// The pairs 8 and 9, and 44 and 45, sit on both sides of a carry into the next field; 224 is the
// largest byte with every field in range.
const split_case accepted[] = {
    {0, 0, 0, 0}, {8, 8, 0, 0}, {9, 0, 1, 0}, {44, 8, 4, 0}, {45, 0, 0, 1}, {0x6d, 1, 2, 2}, {224, 8, 4, 4},
};

// Far outside the range of lc, lp and pb, so a field that was not written cannot look like a
// result.
constexpr std::uint32_t untouched = 0xdeadbeef;

void fill_properties_with_marker()
{
    loader_state.properties = {untouched, untouched, untouched};
}

TEST(payload_header, splits_every_accepted_properties_byte)
{
    for (const split_case& c : accepted) {
        SCOPED_TRACE(static_cast<int>(c.properties));
        fill_properties_with_marker();
        ASSERT_TRUE(decode_lzma_properties(c.properties));
        EXPECT_EQ(loader_state.properties.lc, c.lc);
        EXPECT_EQ(loader_state.properties.lp, c.lp);
        EXPECT_EQ(loader_state.properties.pb, c.pb);
    }
}

TEST(payload_header, refuses_225_and_above_after_the_whole_header_and_writes_nothing)
{
    // 225 is 5 * 45, the first byte whose pb would be 5.
    for (const std::uint8_t properties : {225, 226, 255}) {
        SCOPED_TRACE(static_cast<int>(properties));
        const header_read read =
            read_header({properties, 0, 0, 0x80, 0, 0xd5, 0x08, 0xf3, 0, 0, 0, 0, 0}, 100);
        EXPECT_EQ(read.kernel_size, 15'927'509u);
        EXPECT_EQ(read.cursor_advance, 13);
        EXPECT_EQ(read.remaining, 87u);

        // Must follow read_header, which clears loader_state and would wipe the marker.
        fill_properties_with_marker();
        EXPECT_FALSE(decode_lzma_properties(read.properties));
        EXPECT_EQ(loader_state.properties.lc, untouched);
        EXPECT_EQ(loader_state.properties.lp, untouched);
        EXPECT_EQ(loader_state.properties.pb, untouched);
    }
}

}  // namespace
