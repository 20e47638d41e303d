// Writes a payload with lc 8 and lp 4, the widest literal context a
// properties byte allows, which liblzma does not encode: the test stream
// builder makes it. Usage: wide_context_payload KERNEL OUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/lzma_stream_builder.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wide_context_payload KERNEL OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> kernel{std::istreambuf_iterator<char>(in), {}};
    if (!in.is_open() || kernel.empty()) {
        std::fprintf(stderr, "wide_context_payload: cannot read %s\n", argv[1]);
        return 1;
    }

    constexpr std::uint32_t lc = 8, lp = 4, pb = 0;
    lzma_stream_builder builder(lc, lp, pb);
    // Literals, then a match wherever the bytes 256 back repeat, so both
    // kinds of symbol run through the wide literal coders.
    for (std::size_t i = 0; i < kernel.size();) {
        std::size_t length = 0;
        while (i >= 256 && i + length < kernel.size() && length < 273 &&
               kernel[i + length] == kernel[i + length - 256])
            ++length;
        if (length >= 2) {
            builder.match(255, static_cast<std::uint32_t>(length));
            i += length;
        } else {
            builder.literal(kernel[i++]);
        }
    }
    const std::vector<std::uint8_t> data = builder.finish();

    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>((pb * 5 + lp) * 9 + lc)};
    for (int shift = 0; shift < 32; shift += 8)
        payload.push_back(static_cast<std::uint8_t>((1u << 23) >> shift));  // dictionary size
    for (int shift = 0; shift < 64; shift += 8)
        payload.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(kernel.size()) >> shift));
    payload.insert(payload.end(), data.begin(), data.end());

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    return out ? 0 : 1;
}
