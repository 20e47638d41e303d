// payload_check PAYLOAD [KERNEL]
//
// Refuses a payload that the loader would not boot, with one line naming
// the file and the reason: shorter than its 13-byte header, an .xz file, a
// properties byte the loader refuses, a size outside 1 to the room below
// the loader, or a stream that does not decode. The header is read and the
// stream decoded by the loader's own code, as the board runs it. Given the
// kernel the payload was made from, the decoded bytes must be that kernel,
// byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"
#include "lzma/lzma.h"
#include "lzma/probability_model.h"
#include "tools/whole_file.h"

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t xz_magic[] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
// The .lzma format marks a size that is not stored with all ones.
constexpr std::uint64_t size_not_stored = ~std::uint64_t{0};

bool starts_with_xz_magic(const bytes& payload)
{
    if (payload.size() < sizeof xz_magic)
        return false;
    for (std::size_t i = 0; i < sizeof xz_magic; ++i)
        if (payload[i] != xz_magic[i])
            return false;
    return true;
}

std::uint64_t stored_size(const bytes& payload)
{
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i)
        size = size << 8 | payload[5 + static_cast<std::size_t>(i)];  // little-endian
    return size;
}

// The reason the header alone is refused, or empty. The whole 64-bit size
// must lie in the room: the loader reads only the low half, so a high half
// would silently shrink the kernel.
std::string header_fault(const bytes& payload)
{
    if (starts_with_xz_magic(payload))
        return "is an .xz file; the loader takes the .lzma format (a 13-byte header and one "
               "raw LZMA stream)";
    if (payload.size() < payload_header_size)
        return "is " + std::to_string(payload.size()) + " bytes, shorter than its 13-byte header";
    if (payload[0] >= first_refused_properties)
        return "has properties byte " + std::to_string(payload[0]) +
               "; the loader takes 0 to 224 (lc + 9 lp + 45 pb)";
    const std::uint64_t size = stored_size(payload);
    if (size == size_not_stored)
        return "does not store the kernel's size (all ones in its header, as xz --format=lzma "
               "writes); make KERNEL=<raw kernel> writes it";
    if (size == 0 || size > board::kernel_room)
        return "announces a kernel of " + std::to_string(size) + " bytes; the loader takes 1 to " +
               std::to_string(board::kernel_room) + ", the room below it";
    return {};
}

// Reads the header and decodes the stream as the boot sequence does, into
// `output`, which keeps what it holds where the decode writes nothing.
decode_result decode_as_the_loader(const bytes& payload, bytes& output)
{
    loader_state = {};
    loader_state.payload_cursor = payload.data();
    loader_state.payload_remaining = static_cast<std::uint32_t>(payload.size());
    decode_lzma_properties(read_payload_header());  // accepted: header_fault saw the byte
    output.resize(loader_state.kernel_size);
    std::vector<std::uint32_t> workspace(
        lzma_model::workspace_words(loader_state.properties.lc, loader_state.properties.lp));
    return lzma_decode_to_memory(output.data(), loader_state.kernel_size, workspace.data());
}

// Both hold the kernel's length.
std::string kernel_difference(const bytes& output, const bytes& kernel, const std::string& path)
{
    const auto differ = std::mismatch(kernel.begin(), kernel.end(), output.begin()).first;
    if (differ == kernel.end())
        return {};
    return "decodes to other bytes than kernel " + path + " from offset " +
           std::to_string(differ - kernel.begin());
}

std::string payload_fault(const std::string& payload_path, const std::string* kernel_path)
{
    const bytes payload = read_whole_file(payload_path);
    if (payload.size() > board::kernel_room)
        return "is " + std::to_string(payload.size()) + " bytes, more than the room below the loader";
    if (std::string fault = header_fault(payload); !fault.empty())
        return fault;

    bytes kernel;
    bytes output;
    if (kernel_path) {
        kernel = read_whole_file(*kernel_path);
        if (stored_size(payload) != kernel.size())
            return "announces " + std::to_string(stored_size(payload)) + " bytes, but kernel " +
                   *kernel_path + " has " + std::to_string(kernel.size());
        // Bytes the decode leaves unwritten then differ from the kernel's.
        for (const std::uint8_t byte : kernel)
            output.push_back(static_cast<std::uint8_t>(~byte));
    }
    if (decode_as_the_loader(payload, output) != decode_success)
        return "does not decode (data error): the loader would halt";
    return kernel_path ? kernel_difference(output, kernel, *kernel_path) : std::string();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: payload_check PAYLOAD [KERNEL]\n");
        return 1;
    }
    const std::string payload_path = argv[1];
    const std::string kernel_path = argc == 3 ? argv[2] : "";
    try {
        const std::string fault = payload_fault(payload_path, argc == 3 ? &kernel_path : nullptr);
        if (fault.empty())
            return 0;
        std::fprintf(stderr, "payload_check: payload %s %s\n", payload_path.c_str(), fault.c_str());
    } catch (const tool_error& error) {
        std::fprintf(stderr, "payload_check: %s\n", error.what());
    }
    return 1;
}
