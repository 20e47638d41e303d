// Decodes one payload (13-byte header first) with the loader's decoder and
// with liblzma, several rounds each in turn, and prints the output rate of
// both. With --once it decodes once with the loader's decoder alone, for
// instruction counting.
#include <lzma.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lzma/lzma.h"
#include "lzma/probability_model.h"

namespace {

using bytes = std::vector<std::uint8_t>;
using bench_clock = std::chrono::steady_clock;

// Each call starts from scratch, so it can be repeated for timing; output and workspace belong to
// the caller and keep their storage between rounds.
bool decode_ours(const bytes& payload, bytes& output, std::vector<std::uint32_t>& workspace)
{
    // Reading the header advances the cursor and counts payload_remaining down, so without this
    // reset a second round would start past the header.
    loader_state = {};
    loader_state.payload_cursor = payload.data();
    loader_state.payload_remaining = static_cast<std::uint32_t>(payload.size());
    if (!decode_lzma_properties(read_payload_header()))
        return false;
    // The size comes from the header, so later rounds on the same payload find both vectors
    // already large enough and allocate nothing.
    output.resize(loader_state.kernel_size);
    // The literal coders grow with lc + lp: for lc 3 and lp 0 that is 1846 + (768 << 3) = 7990
    // words.
    workspace.resize(lzma_model::workspace_words(loader_state.properties.lc,
                                                 loader_state.properties.lp));
    return lzma_decode_to_memory(output.data(), loader_state.kernel_size, workspace.data()) ==
           decode_success;
}

// The caller must size output to the expected length first, because that size is the room given to
// liblzma.
bool decode_liblzma(const bytes& payload, bytes& output)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // The .lzma decoder parses the 13-byte header itself, so it gets the whole payload; UINT64_MAX
    // lifts the memory limit.
    if (lzma_alone_decoder(&stream, UINT64_MAX) != LZMA_OK)
        return false;
    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    stream.next_out = output.data();
    stream.avail_out = output.size();
    const lzma_ret ret = lzma_code(&stream, LZMA_FINISH);
    // LZMA_OK counts too, since a full output can be reached before the end of the stream is
    // recognised; a short output fails either way.
    const bool complete = (ret == LZMA_OK || ret == LZMA_STREAM_END) && stream.avail_out == 0;
    lzma_end(&stream);
    return complete;
}

// Keeps the fastest round, since interference from the machine only adds time.
template <typename decode>
double best_seconds(int rounds, decode run)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = bench_clock::now();
        if (!run()) {
            std::fprintf(stderr, "decoder_bench: decode failed\n");
            std::exit(1);
        }
        best = std::min(best, std::chrono::duration<double>(bench_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: decoder_bench PAYLOAD [ROUNDS | --once]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const bytes payload((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    bytes output;
    std::vector<std::uint32_t> workspace;
    if (argc > 2 && std::strcmp(argv[2], "--once") == 0)
        return decode_ours(payload, output, workspace) ? 0 : 1;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;

    // Both write into memory touched beforehand, and are checked against
    // each other.
    if (!decode_ours(payload, output, workspace))
        return 1;
    // Sized from the first decode, which must therefore come before liblzma's.
    bytes reference(output.size(), 0);
    if (!decode_liblzma(payload, reference) || reference != output) {
        std::fprintf(stderr, "decoder_bench: the decoders disagree\n");
        return 1;
    }
    double ours = 1e30, theirs = 1e30;
    for (int i = 0; i < rounds; ++i) {  // interleaved, so both see the same machine
        ours = std::min(ours, best_seconds(1, [&] { return decode_ours(payload, output, workspace); }));
        theirs = std::min(theirs, best_seconds(1, [&] { return decode_liblzma(payload, reference); }));
    }
    const double megabytes = static_cast<double>(output.size()) / 1e6;
    std::printf("native decode of %zu bytes, best of %d rounds:\n", output.size(), rounds);
    std::printf("  loader decoder  %8.1f MB/s\n", megabytes / ours);
    std::printf("  liblzma         %8.1f MB/s\n", megabytes / theirs);
    // Times are divided the other way round from the rates, so above 1 the loader's decoder is
    // faster: 0.2 s against liblzma's 0.3 s prints 1.50.
    std::printf("  ratio           %8.2f\n", theirs / ours);
    return 0;
}
