// Fuzz target: arbitrary range-coded bytes with arbitrary properties and
// output size, decoded into exactly sized heap buffers so the sanitizers
// see any access outside the input, the output or the workspace.
//   input: properties byte (taken modulo 225), output size (2 bytes,
//   little-endian), then the range-coded data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "lzma/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint32_t properties = bytes[0] % first_refused_properties;
    const std::uint32_t output_size = bytes[1] | bytes[2] << 8;
    const std::size_t data_size = size - 3;
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[data_size]);
    std::memcpy(data.get(), bytes + 3, data_size);

    loader_state = {};
    loader_state.payload_cursor = data.get();
    loader_state.payload_remaining = static_cast<std::uint32_t>(data_size);
    loader_state.properties = {properties % 9, properties / 9 % 5, properties / 45};
    const std::uint32_t words =
        1846 + (768u << (loader_state.properties.lc + loader_state.properties.lp));
    std::unique_ptr<std::uint32_t[]> workspace(new std::uint32_t[words]);
    std::unique_ptr<std::uint8_t[]> output(new std::uint8_t[output_size]);

    const decode_result result = lzma_decode_to_memory(output.get(), output_size, workspace.get());
    if (result != decode_success && result != decode_data_error)
        __builtin_trap();
    if (loader_state.payload_cursor != data.get() ||
        loader_state.payload_remaining != data_size ||
        loader_state.probability_workspace != workspace.get())
        __builtin_trap();
    return 0;
}
