// The payload's 13-byte header, read one byte at a time.
#include "lzma/lzma.h"

std::uint32_t payload_next_byte()
{
    loader_state.payload_remaining = loader_state.payload_remaining - 1;
    const std::uint8_t* cursor = loader_state.payload_cursor;
    const std::uint32_t byte = *cursor;
    loader_state.payload_cursor = cursor + 1;
    return byte;
}

std::uint8_t read_payload_header()
{
    const std::uint8_t properties = static_cast<std::uint8_t>(payload_next_byte());
    for (int i = 0; i < 4; ++i)
        payload_next_byte();  // dictionary size: the output is the dictionary

    std::uint32_t size = 0;
    for (int shift = 0; shift < 32; shift += 8)
        size |= payload_next_byte() << shift;  // little-endian
    loader_state.kernel_size = size;

    for (int i = 0; i < 4; ++i)
        payload_next_byte();  // high half of the size: only the low 32 bits count
    return properties;
}

bool decode_lzma_properties(std::uint8_t properties)
{
    if (properties >= first_refused_properties)
        return false;

    // Repeated subtraction: at most four steps each, and no divide.
    std::uint32_t d = properties;
    std::uint32_t pb = 0;
    while (d >= 45) {
        d -= 45;
        ++pb;
    }
    loader_state.properties.pb = pb;

    std::uint32_t lp = 0;
    while (d >= 9) {
        d -= 9;
        ++lp;
    }
    loader_state.properties.lp = lp;
    loader_state.properties.lc = d;
    return true;
}
