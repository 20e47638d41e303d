// pad_kernel DEMO_BIN SIZE OUT
//
// Pads the demo kernel to SIZE bytes (at most the 24,772,608 bytes of
// room below the loader) with filler that compresses about as well as a
// real kernel (roughly 3:1): MIPS-like code with repeated idioms, and now
// and then a run of message text or a zeroed table. The filler is the same
// for the same SIZE. The padded length is written, big-endian, into the
// word at offset 8, where the demo kernel reads the extent of its CRC.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/whole_file.h"

namespace {

constexpr std::uint32_t kernel_room = 24'772'608;
constexpr std::size_t size_word_offset = 8;

// xorshift64*: small, fast and the same everywhere.
class filler_random {
public:
    std::uint32_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545f4914f6cdd1dull) >> 32);
    }
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }

private:
    std::uint64_t state_ = 0x6b657374726e6531ull;
};

// Registers weighted as compiled code uses them: v0, a0..a3, s0..s3, sp, ra.
std::uint32_t pick_register(filler_random& random)
{
    static const std::uint8_t common[] = {2, 4, 5, 6, 7, 16, 17, 18, 19, 29, 31, 2, 4, 16};
    return random.below(8) == 0 ? random.below(32) : common[random.below(sizeof common)];
}

std::uint32_t pick_instruction(filler_random& random)
{
    const std::uint32_t rs = pick_register(random);
    const std::uint32_t rt = pick_register(random);
    const std::uint32_t small = random.below(32) * 4;
    switch (random.below(12)) {
    case 0: return 0;                                                 // nop
    case 1: return 0x8fa00000 | rt << 16 | small;                     // lw rt, n(sp)
    case 2: return 0xafa00000 | rt << 16 | small;                     // sw rt, n(sp)
    case 3: return 0x8c000000 | rs << 21 | rt << 16 | small;          // lw rt, n(rs)
    case 4: return 0x24000000 | rs << 21 | rt << 16 | random.below(32);  // addiu
    case 5: return 0x3c000000 | rt << 16 | (0x8000 + random.below(256));  // lui
    case 6: return 0x0c000000 | (0x00200000 + random.below(0x4000) * 4);  // jal
    case 7: return 0x10000000 | rs << 21 | rt << 16 | random.below(48);   // beq
    case 8: return 0x14000000 | rs << 21 | random.below(48);              // bnez
    case 9: return 0x00000021 | rs << 21 | rt << 16 | pick_register(random) << 11;  // addu
    case 10: return 0x03e00008;                                       // jr ra
    default: return 0x00000025 | rs << 21 | pick_register(random) << 11;  // move
    }
}

void append_word(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

void append_code(std::vector<std::uint8_t>& out, filler_random& random)
{
    const std::uint32_t words = 16 + random.below(96);
    for (std::uint32_t i = 0; i < words; ++i)
        append_word(out, pick_instruction(random));
}

// A stretch of earlier output again, as inlined idioms and similar
// functions give a kernel.
void append_repeat(std::vector<std::uint8_t>& out, filler_random& random)
{
    const std::size_t length = (8 + random.below(56)) * 4;
    if (out.size() < length * 2)
        return append_code(out, random);
    const std::size_t back = std::min<std::size_t>(out.size() - length, 1u << 20);
    const std::size_t from =
        (out.size() - length - random.below(static_cast<std::uint32_t>(back))) & ~std::size_t{3};
    for (std::size_t i = 0; i < length; ++i)
        out.push_back(out[from + i]);
}

void append_text(std::vector<std::uint8_t>& out, filler_random& random)
{
    static const char* const words[] = {
        "device", "driver", "failed", "memory", "init", "probe", "error", "interrupt",
        "timer", "clock", "buffer", "queue", "register", "%s: ", "%d ", "0x%08lx", "unable to",
        "allocate", "network", "interface", "flash", "partition", "mount", "kernel", "module"};
    const std::uint32_t count = 4 + random.below(12);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string word = words[random.below(sizeof words / sizeof words[0])];
        out.insert(out.end(), word.begin(), word.end());
        out.push_back(random.below(6) == 0 ? '\n' : ' ');
    }
    out.push_back(0);
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void append_zeros(std::vector<std::uint8_t>& out, filler_random& random)
{
    out.insert(out.end(), 16 + random.below(240), 0);
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void append_filler(std::vector<std::uint8_t>& image, std::size_t size)
{
    filler_random random;
    while (image.size() < size) {
        const std::uint32_t kind = random.below(20);
        if (kind < 10)
            append_code(image, random);
        else if (kind < 18)
            append_repeat(image, random);
        else if (kind < 19)
            append_text(image, random);
        else
            append_zeros(image, random);
    }
    image.resize(size);
}

std::uint32_t read_size_word(const std::vector<std::uint8_t>& image)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | image[size_word_offset + i];
    return value;
}

void write_size_word(std::vector<std::uint8_t>& image, std::uint32_t size)
{
    for (std::size_t i = 0; i < 4; ++i)
        image[size_word_offset + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "pad_kernel: %s\n", message.c_str());
    return 1;
}

std::uint32_t parse_size(const char* text)
{
    char* end = nullptr;
    const unsigned long long size = std::strtoull(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || size > kernel_room)
        throw tool_error("SIZE must be a number of bytes, at most " + std::to_string(kernel_room));
    return static_cast<std::uint32_t>(size);
}

void check_demo_kernel(const std::string& path, const std::vector<std::uint8_t>& image,
                       std::uint32_t size)
{
    if (image.size() < size_word_offset + 4 || read_size_word(image) != image.size())
        throw tool_error(path + ": not a demo kernel (the word at offset 8 is not its length)");
    if (size < image.size())
        throw tool_error("SIZE is below the demo kernel's own " + std::to_string(image.size()) +
                         " bytes");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return fail("usage: pad_kernel DEMO_BIN SIZE OUT");
    try {
        const std::uint32_t size = parse_size(argv[2]);
        std::vector<std::uint8_t> image = read_whole_file(argv[1]);
        check_demo_kernel(argv[1], image, size);
        append_filler(image, size);
        write_size_word(image, size);
        write_whole_file(argv[3], image);
    } catch (const std::runtime_error& error) {
        return fail(error.what());
    }
    return 0;
}
