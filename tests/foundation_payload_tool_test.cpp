// The payload tool, run as a program: what it writes decodes back through
// liblzma to the kernel, and what it refuses leaves no file behind.
#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bytes = std::vector<std::uint8_t>;

// A path that cannot be opened gives an empty vector instead of an error, so callers check the
// exit status or the size before relying on the content.
bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the tool starts. Empty content still creates the file.
void write_file(const fs::path& path, const bytes& content)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                static_cast<std::streamsize>(content.size()));
}

// Text-like: repeats for the match finder, a counter for literals.
bytes text_kernel()
{
    std::string text;
    // 7919 shares no factor with 1000, so the numbers 0, 919, 838 and so on go through all 1000
    // values before repeating. The largest product, about 31.7 million, fits an int.
    for (int i = 0; i < 4000; ++i)
        text += "kernel line " + std::to_string(i * 7919 % 1000) + " of the demo image\n";
    return bytes(text.begin(), text.end());
}

// Seeded with a constant, so each run of the test compresses the same bytes.
bytes random_kernel(std::size_t size)
{
    bytes kernel(size);
    std::uint32_t state = 0x12345678;
    for (std::uint8_t& byte : kernel) {
        state = state * 1664525 + 1013904223;
        // Takes the top byte because the low bits of such a generator repeat quickly: with an odd
        // factor and an odd increment the lowest bit merely alternates. The unsigned state wraps
        // at 2^32 by design of the type.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return kernel;
}

// Goes from the last byte down, shifting the earlier ones up: 00 10 00 00 gives 0x1000, or 4096.
// The caller makes sure that offset + count lies inside data and that count is at most 8.
std::uint64_t little_endian(const bytes& data, std::size_t offset, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | data[offset + static_cast<std::size_t>(i)];
    return value;
}

// Decodes the range-coded data behind the header with the size from the
// header and no end marker allowed: an end marker or a byte left over fails.
bytes decode_payload(const bytes& payload)
{
    const std::uint8_t properties = payload.at(0);
    lzma_options_lzma options{};
    // Undoes the packing (pb * 5 + lp) * 9 + lc. For 216 the remainder by 9 gives lc 0, 24 % 5
    // gives lp 4 and 216 / 45 gives pb 4.
    options.lc = properties % 9;
    options.lp = properties / 9 % 5;
    options.pb = properties / 45;
    options.dict_size = static_cast<std::uint32_t>(little_endian(payload, 1, 4));
    const std::uint64_t size = little_endian(payload, 5, 8);
    // The EXT variant of the LZMA1 filter is used because it takes the uncompressed size as an
    // option; a plain raw LZMA1 decoder would depend on an end marker to know where to stop.
    lzma_set_ext_size(options, size);
    options.ext_flags = 0;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    // The checks in this function are EXPECT, since ASSERT returns without a value and does not
    // compile in a function that returns bytes.
    EXPECT_EQ(lzma_raw_decoder(&stream, filters), LZMA_OK);
    bytes output(size + 1);  // one spare byte shows output past the size
    stream.next_in = payload.data() + 13;
    stream.avail_in = payload.size() - 13;
    stream.next_out = output.data();
    stream.avail_out = output.size();
    // Input and output room are complete from the start, so a single call with LZMA_FINISH has to
    // reach the end of the stream.
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes behind the end of the stream";
    // Cuts the vector to what was really written, so short output shows up as a size difference in
    // the caller's comparison.
    output.resize(stream.total_out);
    lzma_end(&stream);
    return output;
}

// Gives each test its own scratch directory, removed afterwards with everything the tool wrote, so
// files left by one test cannot affect another.
class payload_tool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and pattern
        // holds the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "payload_tool_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool with arguments (paths relative to the scratch dir) and
    // returns its exit status; stderr goes to error_.
    int run(const std::string& arguments)
    {
        // The cd happens in the shell that system starts, so the test's own working directory
        // stays as it is. PAYLOAD_TOOL_PATH has to be a string literal, as it is joined to its
        // neighbours at compile time. The arguments are unquoted and split by the shell at spaces.
        const std::string command = "cd '" + dir_.string() + "' && '" PAYLOAD_TOOL_PATH "' " + arguments +
                                    " 2>stderr.txt >/dev/null";
        const int status = std::system(command.c_str());
        error_ = read_file(dir_ / "stderr.txt");
        // Removed so that the directory holds only fixtures and the tool's own files; the refusal
        // test counts the entries.
        fs::remove(dir_ / "stderr.txt");
        // system returns a wait status, not an exit code; -1 lies outside the exit codes 0 to 255
        // and marks a shell that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string error_text() const { return std::string(error_.begin(), error_.end()); }

    fs::path dir_;
    bytes error_;
};

// properties and dictionary_size are what the header must contain for the given options.
struct round_trip_case {
    const char* name;
    const char* options;
    bytes kernel;
    std::uint8_t properties;
    std::uint32_t dictionary_size;
};

TEST_F(payload_tool, round_trips_through_liblzma_with_the_size_and_properties_in_the_header)
{
    // 0x6d is lc 1, lp 2, pb 2, expected wherever the options name none of them, and 8u << 20 is
    // 8,388,608 bytes. The last case has exactly the size that the refusal test exceeds by one
    // byte.
    const round_trip_case cases[] = {
        {"defaults", "", text_kernel(), 0x6d, 8u << 20},
        {"lc 3 lp 0 pb 0", "--lc 3 --lp 0 --pb 0", text_kernel(), 3, 8u << 20},
        {"lc 0 lp 4 pb 4, smallest dictionary", "--lc 0 --lp 4 --pb 4 --dict 4096 --preset 0", text_kernel(),
         (4 * 5 + 4) * 9, 4096},
        {"incompressible", "--preset 6e --dict 1048576", random_kernel(100'000), 0x6d, 1u << 20},
        {"one byte", "", {0x42}, 0x6d, 8u << 20},
        {"largest kernel", "--preset 0", bytes(24'772'608, 0), 0x6d, 8u << 20},
    };
    for (const round_trip_case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir_ / "kernel.bin", c.kernel);
        ASSERT_EQ(run(std::string(c.options) + " kernel.bin payload.lzma"), 0) << error_text();
        const bytes payload = read_file(dir_ / "payload.lzma");
        // Stops here on a short file, because decode_payload subtracts 13 from the size and the
        // unsigned result would wrap.
        ASSERT_GT(payload.size(), 13u);
        EXPECT_EQ(payload[0], c.properties);
        EXPECT_EQ(little_endian(payload, 1, 4), c.dictionary_size);
        EXPECT_EQ(little_endian(payload, 5, 8), c.kernel.size());
        EXPECT_TRUE(decode_payload(payload) == c.kernel);
    }
}

TEST_F(payload_tool, gives_the_same_bytes_for_the_same_kernel)
{
    write_file(dir_ / "kernel.bin", text_kernel());
    // The exit status is asserted first: two missing files would both read as empty and compare
    // equal.
    ASSERT_EQ(run("kernel.bin first.lzma"), 0) << error_text();
    ASSERT_EQ(run("kernel.bin second.lzma"), 0) << error_text();
    EXPECT_TRUE(read_file(dir_ / "first.lzma") == read_file(dir_ / "second.lzma"));
}

// message is a part of the expected text, found anywhere in the output.
struct refusal_case {
    const char* name;
    const char* arguments;
    const char* message;
};

TEST_F(payload_tool, refuses_with_a_one_line_message_and_leaves_no_file)
{
    write_file(dir_ / "kernel.bin", text_kernel());
    write_file(dir_ / "empty.bin", {});
    fs::create_directory(dir_ / "directory");
    write_file(dir_ / "large.bin", {});
    fs::resize_file(dir_ / "large.bin", 24'772'609);  // sparse: one byte over the room
    const refusal_case cases[] = {
        {"missing kernel", "missing.bin out.lzma", "cannot read missing.bin: No such file or directory"},
        {"unreadable kernel", "directory out.lzma", "cannot read directory: Is a directory"},
        {"empty kernel", "empty.bin out.lzma", "kernel empty.bin is empty"},
        {"kernel over the room", "large.bin out.lzma", "kernel large.bin is 24772609 bytes, more than the 24772608"},
        {"lc + lp over 4", "--lc 3 --lp 2 kernel.bin out.lzma", "lc + lp must be at most 4"},
        {"lc over 4", "--lc 5 --lp 0 kernel.bin out.lzma", "lc + lp must be at most 4"},
        {"pb over 4", "--pb 5 kernel.bin out.lzma", "pb 5: at most 4"},
        {"dictionary too small", "--dict 4095 kernel.bin out.lzma", "dictionary of 4095 bytes: at least 4096"},
        {"dictionary too large", "--dict 4294967295 kernel.bin out.lzma", "liblzma refused"},
        {"dictionary not a number", "--dict 8M kernel.bin out.lzma", "--dict takes a decimal number"},
        {"preset over 9", "--preset 10 kernel.bin out.lzma", "--preset takes 0 to 9"},
        {"preset suffix", "--preset 9x kernel.bin out.lzma", "--preset takes 0 to 9"},
        {"unknown option", "--level 9 kernel.bin out.lzma", "unknown option --level"},
        {"option without value", "kernel.bin out.lzma --lc", "--lc needs a value"},
        {"no output path", "kernel.bin", "usage: payload_tool"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(run(c.arguments), 0);
        const std::string text = error_text();
        // With start position 0, rfind can match only at the beginning of the text.
        EXPECT_EQ(text.rfind("payload_tool: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        // The first newline must also be the last character, so there is exactly one line. For
        // empty text both sides are npos, and it is the two checks above that fail.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
        EXPECT_FALSE(fs::exists(dir_ / "out.lzma"));
    }
    // Nothing but the fixtures: no temporary left over either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

}  // namespace
