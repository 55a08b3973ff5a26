#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

#include "engine/base/BlockOrder.h"

namespace {
void* at(std::uintptr_t a) { return reinterpret_cast<void*>(a); }

struct Spread {
    const char* what;
    std::uintptr_t base;
    std::uintptr_t step;   // the blocks' alignment
    std::uintptr_t range;  // how far the addresses reach beyond base
    std::size_t count;
};
}  // namespace

// The blocks come out highest first however far apart they lie (one digit, the few of one heap, the
// many between a heap and a far mapping), whatever order they went in.
TEST(BlockOrder, BlocksComeOutInFallingAddressOrder) {
    const Spread spreads[] = {
        {"one page of 16-byte blocks", 0x5550'0000'0000, 16, 4096, 200},
        {"a heap of 64 MiB", 0x5550'0000'0000, 16, 64u << 20, 20000},
        {"8-byte steps", 0x5550'0000'0008, 8, 1u << 20, 3000},
        {"a heap and a mapping far above it", 0x5550'0000'0000, 16, std::uintptr_t(1) << 41, 5000},
    };
    std::mt19937_64 random(7);
    std::vector<void*> scratch;  // shared by every case, as the pool shares it by all sizes
    for (const Spread& s : spreads) {
        std::vector<void*> blocks;
        std::uniform_int_distribution<std::uintptr_t> pick(0, s.range / s.step - 1);
        for (std::size_t i = 0; i < s.count; ++i) blocks.push_back(at(s.base + pick(random) * s.step));
        // Freed mostly in rising order with a shuffled stretch, as a teardown frees a list.
        std::sort(blocks.begin(), blocks.end(), std::less<void*>());
        std::shuffle(blocks.begin() + blocks.size() / 3, blocks.begin() + blocks.size() / 2, random);
        std::vector<void*> expected = blocks;
        std::sort(expected.begin(), expected.end(), std::greater<void*>());
        engine::sortHighestFirst(blocks, scratch);
        EXPECT_EQ(blocks, expected) << s.what;
    }
    for (std::vector<void*> few :
         {std::vector<void*>{}, std::vector<void*>{at(0x1000)}, std::vector<void*>{at(0x1000), at(0x1000)},
          std::vector<void*>{at(0x10), at(0x20)}}) {
        std::vector<void*> expected = few;
        std::sort(expected.begin(), expected.end(), std::greater<void*>());
        engine::sortHighestFirst(few, scratch);
        EXPECT_EQ(few, expected) << few.size() << " blocks";
    }
}
