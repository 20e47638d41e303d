/*
 * Turns the emulator's command line into an emulator_options record, starting from the defaults in
 * its member initialisers. parse_options walks the words once, offering each first to set_flag and
 * then, with the word after it, to set_value, which converts the text through the parse functions.
 * Bad input leaves as std::invalid_argument from whichever function finds it, so a caller gets
 * either a complete record or none. Each option is checked alone; combinations are not compared
 * here, and a repeated option overwrites its earlier value.
 */
#include "tools/board_emulator/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

// The defaults quoted here are a second copy of the initialisers in emulator_options, so change
// both together. The extern declaration in the header gives this const array external linkage;
// without it the name would be local to this file.
const char usage_text[] =
    "usage: board_emulator [options] IMAGE\n"
    "  --flat                  IMAGE is a flat binary, entered at its first byte\n"
    "  --load-address ADDR     where --flat places it (default 0x80060000)\n"
    "  --ram-size BYTES        RAM at physical 0 (default 64 MiB)\n"
    "  --ram-fill BYTE         every RAM byte before loading (default 0xa5)\n"
    "  --args A0,A1,A2,A3      boot arguments\n"
    "  --status WORD           CP0 Status at entry, in kernel mode (default 0x00400004)\n"
    "  --config WORD           CP0 Config at entry (default 0x80008482); writes change K0\n"
    "  --uart-busy N           LSR reports busy for N polls after each THR store\n"
    "  --console FILE          console bytes to FILE instead of stdout\n"
    "  --trace FILE            UART accesses, cache operations, syncs and CP0 writes, in order\n"
    "  --count                 instructions per phase (decode needs --symbols)\n"
    "  --symbols ELF           the linked loader with full symbols\n"
    "  --expect-kernel FILE    compare RAM from 0x80060000 with FILE at hand-off\n"
    "  --run-kernel            go on into the kernel after the hand-off\n"
    "  --dump-ram FILE         write all RAM to FILE at the end\n"
    "  --max-instructions N    instruction limit\n"
    "  --timeout SECONDS       time limit\n";

namespace {

std::uint64_t parse_number(std::string_view option, const std::string& text, std::uint64_t limit)
{
    // The base is chosen here instead of by strtoull's base 0, so a leading zero does not mean
    // octal: "010" is 10, "0x10" is 16.
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number. With a limit of UINT64_MAX, as --max-instructions has, errno alone
    // reveals overflow, because the clamped result is within the limit.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    // strtoull accepts a minus sign and wraps the result, hence the test on the text itself. The
    // test on end refuses trailing characters: "12k" stops at the k, and a bare "0x" stops at the
    // x.
    if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value > limit)
        throw std::invalid_argument(std::string(option) + ": bad number '" + text + "'");
    return value;
}

std::array<std::uint32_t, 4> parse_arguments(const std::string& text)
{
    std::array<std::uint32_t, 4> values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t comma = text.find(',', start);
        // A comma must follow each of the first three values and none the fourth. "1,2,3" fails at
        // i = 2, where no comma is found; "1,2,3,4,5" fails at i = 3, where one is.
        if ((comma == std::string::npos) != (i == values.size() - 1))
            throw std::invalid_argument("--args: four values, comma-separated");
        // For the last value comma is npos, and substr cuts the oversized count at the end of the
        // text. An empty field, as in "1,,3,4", is refused by parse_number.
        values[i] = static_cast<std::uint32_t>(
            parse_number("--args", text.substr(start, comma - start), 0xffffffff));
        start = comma + 1;
    }
    return values;
}

// RAM must end below the device window at physical 0x18000000 and be
// whole pages.
std::uint32_t parse_ram_size(const std::string& text)
{
    const std::uint64_t size = parse_number("--ram-size", text, 0x18000000);
    // Zero is a multiple of 4096, so it needs the lower bound to be refused; 6000 leaves 1904 and
    // fails the second test.
    if (size < 4096 || size % 4096 != 0)
        throw std::invalid_argument("--ram-size: a multiple of 4096, at most 0x18000000");
    return static_cast<std::uint32_t>(size);
}

double parse_seconds(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as a negation so that NaN, which strtod can return and which compares false with
    // everything, is refused along with zero and negatives.
    if (text.empty() || *end != '\0' || !(value > 0))
        throw std::invalid_argument("--timeout: bad number of seconds '" + text + "'");
    return value;
}

// Options that take no value; false if `option` is none of them.
bool set_flag(emulator_options& options, std::string_view option)
{
    if (option == "--flat")
        options.flat = true;
    else if (option == "--count")
        options.count = true;
    else if (option == "--run-kernel")
        options.run_kernel = true;
    else
        return false;
    return true;
}

std::uint32_t parse_word(std::string_view option, const std::string& text)
{
    return static_cast<std::uint32_t>(parse_number(option, text, 0xffffffff));
}

// Kernel mode: KSU (bits 4 and 3) 0, or EXL (bit 1) or ERL (bit 2) set,
// either of which overrides it.
constexpr bool is_kernel_mode(std::uint32_t status)
{
    // For example, 0x10 has KSU set alone and is refused, while 0x12 adds EXL and passes.
    return (status & 0x18) == 0 || (status & 0x06) != 0;
}

// A boot loader hands over in kernel mode, and cannot leave set a bit that
// the core does not have.
std::uint32_t parse_status(const std::string& text)
{
    const std::uint32_t status = parse_word("--status", text);
    // Refuses the word instead of masking it, so the user learns of the mistake: 0x20, for
    // instance, is bit 5, which the mask lacks.
    if ((status & ~core_status_bits) != 0) {
        char message[96];
        std::snprintf(message, sizeof message,
                      "--status: the core's Status has only the bits 0x%08x", core_status_bits);
        throw std::invalid_argument(message);
    }
    if (!is_kernel_mode(status))
        throw std::invalid_argument(
            "--status: not kernel mode: KSU (bits 4 and 3) set with neither EXL nor ERL");
    return status;
}

// Options with a value; false if `option` is none of them. `given` is the
// word after it, null where there is none.
bool set_value(emulator_options& options, std::string_view option, const char* given)
{
    // Called only inside the branch that matches, so an unknown option returns false to the caller
    // instead of being reported as lacking a value.
    const auto value = [&] {
        if (!given)
            throw std::invalid_argument(std::string(option) + ": no value given");
        return std::string(given);
    };
    if (option == "--load-address") options.load_address = parse_word(option, value());
    else if (option == "--ram-size") options.ram_size = parse_ram_size(value());
    else if (option == "--ram-fill")
        options.ram_fill = static_cast<std::uint8_t>(parse_number(option, value(), 0xff));
    else if (option == "--args") options.arguments = parse_arguments(value());
    else if (option == "--status") options.status = parse_status(value());
    else if (option == "--config") options.config = parse_word(option, value());
    else if (option == "--uart-busy") options.uart_busy_polls = parse_word(option, value());
    else if (option == "--console") options.console = value();
    else if (option == "--trace") options.trace = value();
    else if (option == "--symbols") options.symbols = value();
    else if (option == "--expect-kernel") options.expect_kernel = value();
    else if (option == "--dump-ram") options.dump_ram = value();
    else if (option == "--max-instructions")
        options.max_instructions = parse_number(option, value(), UINT64_MAX);
    else if (option == "--timeout") options.timeout_seconds = parse_seconds(value());
    else return false;
    return true;
}

bool is_option(std::string_view word)
{
    return word.starts_with("--");
}

}  // namespace

// The image is the last word, so a stray word or an option missing its
// value is told apart from it: neither can take the image's place.
emulator_options parse_options(int argc, char** argv)
{
    // The argc test keeps the program's own name from being taken as the image.
    const bool has_image = argc > 1 && !is_option(argv[argc - 1]);
    const int end = has_image ? argc - 1 : argc;
    emulator_options options;
    for (int i = 1; i < end; ++i) {
        const std::string_view option = argv[i];
        if (set_flag(options, option))
            continue;
        // The search for a value stops before the image. In "--trace out.txt" the last word counts
        // as the image, so --trace gets null and set_value reports the missing value.
        const char* value = i + 1 < end && !is_option(argv[i + 1]) ? argv[i + 1] : nullptr;
        if (!is_option(option) || !set_value(options, option, value))
            throw std::invalid_argument("unexpected argument '" + std::string(option) + "'");
        // Steps over the value just used; flags have already continued, so they consume one word
        // only.
        ++i;
    }
    if (!has_image)
        throw std::invalid_argument("no image given");
    options.image = argv[argc - 1];
    return options;
}
