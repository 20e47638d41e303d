// payload_tool [--lc N] [--lp N] [--pb N] [--dict BYTES] [--preset N[e]] KERNEL OUT
//
// Turns a raw kernel into the loader's payload: the 13-byte header
// (properties byte, dictionary size LE32, uncompressed size LE64) followed
// by a raw LZMA stream without an end marker; the loader stops at the size.
// Defaults: lc 1, lp 2, pb 2, 8 MiB dictionary, preset 9e.
#include <lzma.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "tools/whole_file.h"

namespace {

// Options that are not given keep these defaults. The values go both into the payload header and
// into the encoder, so the two descriptions of the stream agree.
struct encoder_settings {
    std::uint32_t lc = 1;
    std::uint32_t lp = 2;
    std::uint32_t pb = 2;
    std::uint32_t dictionary_size = 8u << 20;
    // The preset decides only what the other fields do not, such as the match search;
    // encoder_options overwrites its lc, lp, pb and dictionary size.
    std::uint32_t preset = 9 | LZMA_PRESET_EXTREME;
};

struct command_line {
    encoder_settings settings;
    std::string kernel_path;
    std::string output_path;
};

// Accepts digits alone: an empty text, a sign, a space or a hexadecimal prefix is refused.
std::uint32_t parse_number(const std::string& option, const char* text)
{
    std::uint64_t value = 0;
    const char* digit = text;
    // The loop stops as soon as the value exceeds 32 bits, so the 64-bit accumulator cannot wrap
    // however many digits follow. For 4294967296 the digits run out, but the range test below
    // still refuses it.
    for (; *digit >= '0' && *digit <= '9' && value <= UINT32_MAX; ++digit)
        value = value * 10 + static_cast<std::uint32_t>(*digit - '0');
    if (digit == text || *digit != '\0' || value > UINT32_MAX)
        throw tool_error(option + " takes a decimal number, not '" + text + "'");
    return static_cast<std::uint32_t>(value);
}

std::uint32_t parse_preset(const char* text)
{
    const std::size_t length = std::strlen(text);
    const bool extreme = length == 2 && text[1] == 'e';
    // "9e" passes with length 2 and gives level 9 with the extreme flag; "10" also has length 2
    // but lacks the e, so it is refused.
    if ((length != 1 && !extreme) || text[0] < '0' || text[0] > '9')
        throw tool_error(std::string("--preset takes 0 to 9, optionally followed by e, not '") + text + "'");
    return static_cast<std::uint32_t>(text[0] - '0') | (extreme ? LZMA_PRESET_EXTREME : 0);
}

command_line parse_command_line(int argc, char** argv)
{
    command_line parsed;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Options and paths may be mixed in any order, and a repeated option takes its last value.
        // An argument with a single dash counts as a path.
        if (argument.rfind("--", 0) != 0) {
            paths.push_back(argument);
            continue;
        }
        if (i + 1 == argc)
            throw tool_error(argument + " needs a value");
        // The next argument is consumed as the value even if it looks like an option: in "--lc
        // --lp", parse_number gets "--lp" and refuses it.
        const char* value = argv[++i];
        if (argument == "--lc")
            parsed.settings.lc = parse_number(argument, value);
        else if (argument == "--lp")
            parsed.settings.lp = parse_number(argument, value);
        else if (argument == "--pb")
            parsed.settings.pb = parse_number(argument, value);
        else if (argument == "--dict")
            parsed.settings.dictionary_size = parse_number(argument, value);
        else if (argument == "--preset")
            parsed.settings.preset = parse_preset(value);
        else
            throw tool_error("unknown option " + argument);
    }
    if (paths.size() != 2)
        throw tool_error("usage: payload_tool [--lc N] [--lp N] [--pb N] [--dict BYTES] "
                         "[--preset N[e]] KERNEL OUT");
    parsed.kernel_path = paths[0];
    parsed.output_path = paths[1];
    return parsed;
}

// liblzma only reports that some option is wrong; name which one.
void check_settings(const encoder_settings& settings)
{
    // Each value is tested before the sum because the sum is 32-bit: lc 4294967295 with lp 1 would
    // add up to 0 and pass.
    if (settings.lc > LZMA_LCLP_MAX || settings.lp > LZMA_LCLP_MAX ||
        settings.lc + settings.lp > LZMA_LCLP_MAX)
        throw tool_error("lc " + std::to_string(settings.lc) + " and lp " + std::to_string(settings.lp) +
                         ": lc + lp must be at most " + std::to_string(LZMA_LCLP_MAX));
    if (settings.pb > LZMA_PB_MAX)
        throw tool_error("pb " + std::to_string(settings.pb) + ": at most " + std::to_string(LZMA_PB_MAX));
    // Only the lower limit is tested here; a dictionary too large for the encoder shows up as a
    // failure of lzma_raw_encoder in make_payload.
    if (settings.dictionary_size < LZMA_DICT_SIZE_MIN)
        throw tool_error("dictionary of " + std::to_string(settings.dictionary_size) +
                         " bytes: at least " + std::to_string(LZMA_DICT_SIZE_MIN));
}

void check_kernel(const std::string& path, const std::vector<std::uint8_t>& kernel)
{
    if (kernel.empty())
        throw tool_error("kernel " + path + " is empty");
    if (kernel.size() > board::kernel_room)
        throw tool_error("kernel " + path + " is " + std::to_string(kernel.size()) + " bytes, more than the " +
                         std::to_string(board::kernel_room) + " bytes of room below the loader");
}

void append_little_endian(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    // Lowest byte first: the default dictionary size, 0x00800000, becomes 00 00 80 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> payload_header(const encoder_settings& settings, std::uint64_t kernel_size)
{
    std::vector<std::uint8_t> header;
    // Packs three settings into one byte; the defaults give (2 * 5 + 2) * 9 + 1 = 109. The limits
    // in check_settings keep the result within a byte: the largest is pb 4, lp 4, lc 0, which
    // gives 216.
    header.push_back(static_cast<std::uint8_t>((settings.pb * 5 + settings.lp) * 9 + settings.lc));
    append_little_endian(header, settings.dictionary_size, 4);
    append_little_endian(header, kernel_size, 8);
    return header;
}

// The LZMA1 variant that relies on a size stored elsewhere: without
// LZMA_LZMA1EXT_ALLOW_EOPM it writes no end marker.
lzma_options_lzma encoder_options(const encoder_settings& settings)
{
    lzma_options_lzma options{};
    // A true result means failure. The call fills the whole structure, so the explicit settings
    // have to be assigned after it.
    if (lzma_lzma_preset(&options, settings.preset))
        throw tool_error("liblzma does not know preset " + std::to_string(settings.preset & LZMA_PRESET_LEVEL_MASK));
    options.lc = settings.lc;
    options.lp = settings.lp;
    options.pb = settings.pb;
    options.dict_size = settings.dictionary_size;
    options.ext_flags = 0;
    return options;
}

// Appends the compressed stream to what out already holds, so the header has to be in place first.
void run_encoder(lzma_stream& stream, const std::vector<std::uint8_t>& kernel, std::vector<std::uint8_t>& out)
{
    stream.next_in = kernel.data();
    stream.avail_in = kernel.size();
    std::uint8_t chunk[1 << 16];
    lzma_ret result;
    do {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        // The whole kernel is supplied at once, hence LZMA_FINISH from the first call. LZMA_OK
        // then means that more output is pending.
        result = lzma_code(&stream, LZMA_FINISH);
        // next_out points just past the bytes produced, so a partly filled chunk is copied
        // correctly. Copying before the result is tested keeps the last bytes, which can arrive
        // together with LZMA_STREAM_END.
        out.insert(out.end(), chunk, stream.next_out);
    } while (result == LZMA_OK);
    if (result != LZMA_STREAM_END)
        throw tool_error("liblzma failed to encode (error " + std::to_string(result) + ")");
}

std::vector<std::uint8_t> make_payload(const encoder_settings& settings, const std::vector<std::uint8_t>& kernel)
{
    lzma_options_lzma options = encoder_options(settings);
    // The filter entry only points at options, which must therefore stay alive while the encoder
    // is set up. LZMA_VLI_UNKNOWN ends the list.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        throw tool_error("liblzma refused lc " + std::to_string(settings.lc) + ", lp " +
                         std::to_string(settings.lp) + ", pb " + std::to_string(settings.pb) +
                         " with a dictionary of " + std::to_string(settings.dictionary_size) + " bytes");

    std::vector<std::uint8_t> payload = payload_header(settings, kernel.size());
    try {
        run_encoder(stream, kernel, payload);
    } catch (...) {
        // lzma_stream is a C structure without a destructor, so the encoder's memory has to be
        // released on this path as well as on the normal one.
        lzma_end(&stream);
        throw;
    }
    lzma_end(&stream);
    return payload;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const command_line parsed = parse_command_line(argc, argv);
        check_settings(parsed.settings);
        const std::vector<std::uint8_t> kernel = read_whole_file(parsed.kernel_path);
        check_kernel(parsed.kernel_path, kernel);
        // The payload is complete in memory before the output is touched, so an encoding failure
        // leaves an existing output file as it was.
        write_whole_file(parsed.output_path, make_payload(parsed.settings, kernel));
    } catch (const tool_error& error) {
        std::fprintf(stderr, "payload_tool: %s\n", error.what());
        return 1;
    }
    return 0;
}
