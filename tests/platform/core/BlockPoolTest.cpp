// The block pool hands freed blocks out again lowest address first, so objects built after a
// teardown lie in the order they were built, whatever order the old ones were freed in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Random.h"

namespace hw {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, while Clang answers through __has_feature. That
// query sits in a nested #if, since a preprocessor without it could not parse the call in the same
// condition.
constexpr bool kPlainHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainHeap = true;
#else
constexpr bool kPlainHeap = false;
#endif
#else
constexpr bool kPlainHeap = false;
#endif

enum class FreeOrder { Ascending, Descending, Shuffled };

struct PoolCase {
    const char* name;
    FreeOrder order;
    size_t size;
};

class BlockReuse : public testing::TestWithParam<PoolCase> {};

TEST_P(BlockReuse, FreedBlocksComeBackInAscendingOrder) {
    if (kPlainHeap) GTEST_SKIP() << "sanitizer builds use the plain heap";
    const PoolCase& p = GetParam();
    constexpr int kBlocks = 3000;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) blocks.push_back(detail::poolAllocate(p.size));
    // `blocks` keeps the addresses as they were first handed out, for the comparison below; only
    // this copy is rearranged into the order of freeing.
    std::vector<void*> order = blocks;
    if (p.order == FreeOrder::Descending) std::sort(order.begin(), order.end(), std::greater<>());
    if (p.order == FreeOrder::Ascending) std::sort(order.begin(), order.end(), std::less<>());
    if (p.order == FreeOrder::Shuffled) {
        Random rng(7);
        // Fisher-Yates from the back with a fixed seed. The first i is 2999 and its bound 3000, so
        // the index stays inside the vector because range leaves its upper bound out.
        for (size_t i = order.size() - 1; i > 0; --i)
            std::swap(order[i], order[size_t(rng.range(0, int(i) + 1))]);
    }
    for (void* b : order) detail::poolFree(b, p.size);

    std::vector<void*> again;
    for (int i = 0; i < kBlocks; ++i) again.push_back(detail::poolAllocate(p.size));
    // The same blocks, none handed out twice, in ascending order.
    std::vector<void*> sortedOld = blocks, sortedNew = again;
    // std::less gives a total order over unrelated pointers, which a bare < does not promise.
    std::sort(sortedOld.begin(), sortedOld.end(), std::less<>());
    std::sort(sortedNew.begin(), sortedNew.end(), std::less<>());
    EXPECT_EQ(sortedNew, sortedOld);
    // This looks at `again` itself, not at its sorted copy. is_sorted lets equal neighbours pass,
    // so the comparison above is what rules out a block handed out twice.
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<>()));
    for (void* b : again) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
        detail::poolFree(b, p.size);
    }
}

// 48 and 208 are multiples of 16 but not of 64, so the shared test asks for 16-byte alignment
// only.
INSTANTIATE_TEST_SUITE_P(Orders, BlockReuse,
                         testing::Values(PoolCase{"Ascending", FreeOrder::Ascending, 64},
                                         PoolCase{"Descending", FreeOrder::Descending, 64},
                                         PoolCase{"Shuffled", FreeOrder::Shuffled, 48},
                                         PoolCase{"ShuffledLarger", FreeOrder::Shuffled, 208}),
                         [](const testing::TestParamInfo<PoolCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(BlockPool, SmallComponentBlocksAreWholeCacheLines) {
    if (kPlainHeap) GTEST_SKIP() << "sanitizer builds use the plain heap";
    std::vector<void*> blocks;
    // All 100 blocks are held at once, so the alignment must hold from block to block, not just
    // for one that is reused.
    for (int i = 0; i < 100; ++i) blocks.push_back(detail::poolAllocate(64));
    for (void* b : blocks) EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    for (void* b : blocks) detail::poolFree(b, 64);
}

}  // namespace
}  // namespace hw
