#include "platform/sys/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// Blocks are whole, aligned and apart, over more than one region; a freed block is the next
// one taken, and never one still in use.
TEST(BlockPool, BlocksApartAlignedAndReused) {
    sys::BlockPool pool(1000 * 1000);  // a region holds 67 of these: 150 need three regions
    EXPECT_EQ(pool.blockSize() % 64, 0u);
    EXPECT_GE(pool.blockSize(), 1000u * 1000u);
    std::vector<char*> blocks;
    for (int i = 0; i < 150; ++i) {
        auto* b = static_cast<char*>(pool.take());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u) << i;
        std::memset(b, i, pool.blockSize());
        blocks.push_back(b);
    }
    for (int i = 0; i < 150; ++i) {  // no block wrote over another
        const char* b = blocks[size_t(i)];
        EXPECT_EQ(b[0], char(i)) << i;
        EXPECT_EQ(b[pool.blockSize() - 1], char(i)) << i;
    }
    pool.give(blocks[7]);
    pool.give(blocks[3]);
    EXPECT_EQ(pool.take(), blocks[3]);
    EXPECT_EQ(pool.take(), blocks[7]);
    std::set<void*> taken(blocks.begin(), blocks.end());
    EXPECT_EQ(taken.count(pool.take()), 0u);  // the pool had no other free block
}

// Objects made through the allocator are built and destroyed as with make_shared, and their
// memory comes back for the next one.
TEST(BlockPool, SharedObjectsThroughTheAllocator) {
    struct Counted {
        explicit Counted(int* alive) : alive(alive) { ++*alive; }
        ~Counted() { --*alive; }
        int* alive;
        char payload[3000];
    };
    int alive = 0;
    auto a = std::allocate_shared<Counted>(sys::PoolAllocator<Counted>(), &alive);
    auto b = std::allocate_shared<Counted>(sys::PoolAllocator<Counted>(), &alive);
    EXPECT_EQ(alive, 2);
    EXPECT_NE(a.get(), b.get());
    const void* first = a.get();
    a.reset();
    EXPECT_EQ(alive, 1);
    a = std::allocate_shared<Counted>(sys::PoolAllocator<Counted>(), &alive);
    EXPECT_EQ(a.get(), first);
    a.reset();
    b.reset();
    EXPECT_EQ(alive, 0);
}

}  // namespace
