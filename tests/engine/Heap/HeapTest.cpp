/*
 * Exercises the TLSF allocator on pools laid in a vector owned by the fixture. The tests pin the
 * least pool size, the splitting of blocks, refused resizes and the heap check, then a long random
 * run mixes aligned allocation, resizing and freeing. A pool is used only until the next create in
 * the same test, as both share one vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "Heap/tlsf.h"

namespace {

class HeapTest : public testing::Test {
protected:
    tlsf_pool create(size_t bytes) {
        // Eight-byte words align the start of the pool, and the extra word covers a byte count
        // that is no multiple of eight.
        mMemory.resize(bytes / sizeof(uint64_t) + 1);
        return tlsf_create(mMemory.data(), bytes);
    }

    static int countBlocks(tlsf_pool pool) {
        int count = 0;
        tlsf_walk_heap(
            pool, [](void*, size_t, int, void* user) { ++*static_cast<int*>(user); }, &count);
        return count;
    }

private:
    std::vector<uint64_t> mMemory;
};

TEST_F(HeapTest, TheSmallestPoolHoldsOneSmallestBlock) {
    EXPECT_EQ(tlsf_overhead(), 3180U);
    EXPECT_EQ(create(3191), nullptr);
    tlsf_pool pool = create(3192);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(tlsf_malloc(pool, 0), nullptr);
    EXPECT_EQ(tlsf_malloc(pool, 13), nullptr);
    EXPECT_EQ(tlsf_block_size(tlsf_malloc(pool, 1)), 12U);
    EXPECT_EQ(tlsf_malloc(pool, 1), nullptr);
}

TEST_F(HeapTest, SplitsOnlyWhenAWholeBlockIsLeft) {
    // Asking for 44 of 60 bytes leaves 16, enough for a 4-byte size word and the smallest block of
    // 12. Asking for 45 rounds up to 48 and leaves 12, so the whole 60 is handed out.
    EXPECT_EQ(tlsf_block_size(tlsf_malloc(create(3180 + 60), 44)), 44U);
    EXPECT_EQ(tlsf_block_size(tlsf_malloc(create(3180 + 60), 45)), 60U);
}

TEST_F(HeapTest, AnImpossibleResizeKeepsTheBlock) {
    tlsf_pool pool = create(8192);
    void* block = tlsf_malloc(pool, 100);
    for (const size_t size : {size_t{9000}, kTlsfSizeLimit - 4, kTlsfSizeLimit, SIZE_MAX}) {
        EXPECT_EQ(tlsf_realloc(pool, block, size), nullptr) << size;
        EXPECT_EQ(tlsf_block_size(block), 100U);
    }
}

TEST_F(HeapTest, TheCheckNoticesADamagedSizeWord) {
    tlsf_pool pool = create(8192);
    auto* block = static_cast<uint8_t*>(tlsf_malloc(pool, 100));
    // The size word lies in the four bytes before the block; bit 1 of its low byte is no part of a
    // multiple of four such as 100.
    block[-4] |= 2;
    EXPECT_EQ(tlsf_check_heap(pool), -1);
}

TEST_F(HeapTest, RandomUseKeepsContentsAlignmentAndBooks) {
    struct Slot {
        uint8_t* data = nullptr;
        size_t size = 0;
    };
    tlsf_pool pool = create(1 << 20);
    std::vector<Slot> slots(200);
    std::mt19937 random(1);
    for (int step = 0; step < 20000; ++step) {
        const size_t index = random() % slots.size();
        const auto fill = static_cast<uint8_t>(index);
        const size_t size = random() % 4 == 0 ? 0 : 1 + random() % 2000;
        const size_t align = size_t{8} << (random() % 6);
        Slot& slot = slots[index];
        if (slot.data) {
            // A size of 0 frees the block and gives null, so the count below then covers no bytes.
            slot.data = static_cast<uint8_t*>(tlsf_realloc(pool, slot.data, size));
            const auto kept = static_cast<ptrdiff_t>(std::min(size, slot.size));
            ASSERT_EQ(std::count(slot.data, slot.data + kept, fill), kept);
        } else {
            slot.data = static_cast<uint8_t*>(tlsf_memalign(pool, align, size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(slot.data) % align, 0U);
        }
        ASSERT_EQ(slot.data == nullptr, size == 0);
        slot.size = size;
        std::fill_n(slot.data, size, fill);
        ASSERT_TRUE(step % 100 != 0 || tlsf_check_heap(pool) == 0);
    }
    for (const Slot& slot : slots) {
        tlsf_free(pool, slot.data);
    }
    // One block left means that all freed neighbours were merged again.
    EXPECT_EQ(countBlocks(pool), 1);
    EXPECT_EQ(tlsf_check_heap(pool), 0);
}

} // namespace
