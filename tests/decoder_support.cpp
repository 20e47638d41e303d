/*
 * Runs the decoder with its input, output and workspace each in a mapping of its own, so that an
 * access past the end faults and a write below the start is found afterwards. decode_payload first
 * lets the header reader fill loader_state, then hands the resulting properties and size to
 * decode_guarded. That function sets loader_state afresh, decodes, checks the guards and returns
 * copies. Since loader_state is global, decodes must not run at the same time.
 */
#include "tests/decoder_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "lzma/probability_model.h"

namespace {

constexpr std::uint8_t canary = 0x5C;
constexpr std::size_t canary_size = 64;

std::size_t page_size()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

guarded_buffer::guarded_buffer(std::size_t size, std::uint8_t fill) : size_(size)
{
    const std::size_t page = page_size();
    // Rounds up so that at least canary_size bytes lie below the data: with 4096-byte pages, size
    // 4040 needs 4104 bytes and so two pages. Size 0 still gets one.
    const std::size_t pages = (size + canary_size + page - 1) / page;
    // The two extra pages, one at each end, keep PROT_NONE.
    mapping_size_ = (pages + 2) * page;
    void* mapping = mmap(nullptr, mapping_size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    mapping_ = static_cast<std::uint8_t*>(mapping);
    std::uint8_t* usable = mapping_ + page;
    if (mprotect(usable, pages * page, PROT_READ | PROT_WRITE) != 0)
        throw std::runtime_error("mprotect failed");
    // The data ends exactly where the upper guard page begins. With size 0 data_ is that boundary,
    // so even a one-byte read faults.
    data_ = usable + pages * page - size;
    std::memset(usable, canary, pages * page - size);
    std::memset(data_, fill, size);
}

guarded_buffer::~guarded_buffer()
{
    munmap(mapping_, mapping_size_);
}

bool guarded_buffer::guard_intact() const
{
    // Finds writes below the data, not reads; the upper side needs no check because touching it
    // faults.
    for (const std::uint8_t* p = mapping_ + page_size(); p != data_; ++p)
        if (*p != canary)
            return false;
    return true;
}

decode_outcome decode_guarded(const std::vector<std::uint8_t>& data, std::uint32_t lc,
                              std::uint32_t lp, std::uint32_t pb, std::uint32_t output_size,
                              std::uint8_t fill)
{
    guarded_buffer input(data.size());
    // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
    if (!data.empty())
        std::memcpy(input.data(), data.data(), data.size());
    guarded_buffer output(output_size, fill);
    const std::size_t words = lzma_model::workspace_words(lc, lp);
    // The 0xEE bytes differ from an initial probability, so a word the decoder fails to fill stays
    // visible.
    guarded_buffer workspace(words * sizeof(std::uint32_t), 0xEE);

    loader_state = {};
    loader_state.payload_cursor = input.data();
    loader_state.payload_remaining = static_cast<std::uint32_t>(data.size());
    loader_state.properties = {lc, lp, pb};
    const loader_state_block before = loader_state;

    auto* probabilities = reinterpret_cast<std::uint32_t*>(workspace.data());
    const decode_result result = lzma_decode_to_memory(output.data(), output_size, probabilities);

    // Only probability_workspace may change, and nothing outside the regions.
    if (loader_state.probability_workspace != probabilities ||
        loader_state.payload_cursor != before.payload_cursor ||
        loader_state.payload_remaining != before.payload_remaining ||
        loader_state.properties.lc != lc || loader_state.properties.lp != lp ||
        loader_state.properties.pb != pb || loader_state.kernel_size != before.kernel_size ||
        loader_state.kernel_load_address != before.kernel_load_address)
        throw std::logic_error("decoder changed loader_state beyond probability_workspace");
    if (!input.guard_intact() || !output.guard_intact() || !workspace.guard_intact())
        throw std::logic_error("decoder wrote below a region");
    // The copies are needed because the regions are unmapped on return; the pointers left in
    // loader_state are stale from then on.
    return {result, std::vector<std::uint8_t>(output.data(), output.data() + output_size),
            std::vector<std::uint32_t>(probabilities, probabilities + words)};
}

decode_outcome decode_payload(const std::vector<std::uint8_t>& payload)
{
    if (payload.size() < payload_header_size)
        throw std::invalid_argument("payload shorter than its header");
    loader_state = {};
    loader_state.payload_cursor = payload.data();
    loader_state.payload_remaining = static_cast<std::uint32_t>(payload.size());
    const std::uint8_t properties = read_payload_header();
    if (!decode_lzma_properties(properties))
        throw std::invalid_argument("payload properties refused");
    // decode_guarded clears loader_state, so the header's results have to reach it as values.
    const lzma_properties split = loader_state.properties;
    const std::vector<std::uint8_t> data(payload.begin() + payload_header_size, payload.end());
    return decode_guarded(data, split.lc, split.lp, split.pb, loader_state.kernel_size);
}
