#include "engine/base/BlockOrder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

// A radix sort on the address bits in which the blocks differ: a heap spans a few dozen bits at
// most, so a long list takes two or three passes whatever its length, where a comparison sort of
// the blocks of a torn-down long list grows by the log of its length.
void sortHighestFirst(std::vector<void*>& blocks, std::vector<void*>& scratch) {
    if (blocks.size() < 2) return;
    auto address = [](const void* b) { return reinterpret_cast<std::uintptr_t>(b); };
    const std::uintptr_t first = address(blocks.front());
    std::uintptr_t lo = first, hi = first, differ = 0;
    for (const void* b : blocks) {
        const std::uintptr_t a = address(b);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        differ |= a ^ first;
    }
    if (differ == 0) return;  // one address, given more than once: any order is the order
    // The low bits every address shares (blocks of one size are aligned alike) are left out.
    const int low = __builtin_ctzll(differ);
    // Keys count down from the highest address, so that rising keys are falling addresses.
    const std::uintptr_t span = (hi - lo) >> low;
    int bits = 0;
    while (bits < 64 && (span >> bits) != 0) ++bits;
    // A pass costs a walk over the blocks and one over the count table: the table about as long as
    // the list, and at most 4,096 counts (which stay in the nearest cache); the digits then shared
    // out evenly over the passes.
    constexpr int kMaxDigitBits = 12;
    int widest = 4;
    while (widest < kMaxDigitBits && (blocks.size() >> (widest + 1)) != 0) ++widest;
    const int passes = (bits + widest - 1) / widest;
    const int digitBits = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << digitBits;
    std::uint32_t start[std::size_t(1) << kMaxDigitBits];
    scratch.resize(blocks.size());
    std::vector<void*>* from = &blocks;
    std::vector<void*>* to = &scratch;
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = low + pass * digitBits;
        auto digit = [&](const void* b) { return ((hi - address(b)) >> shift) & (buckets - 1); };
        std::fill(start, start + buckets, 0);
        for (const void* b : *from) ++start[digit(b)];
        std::uint32_t sum = 0;
        for (std::size_t d = 0; d < buckets; ++d) sum += std::exchange(start[d], sum);
        for (void* b : *from) (*to)[start[digit(b)]++] = b;
        std::swap(from, to);
    }
    if (from != &blocks) blocks.swap(scratch);
}

}  // namespace engine
