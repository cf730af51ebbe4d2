/*
 * Tests the memory unit, which serves small blocks out of larger pools obtained from the platform
 * table. Each test runs on a unit that the fixture makes current, so VyrnMalloc and VyrnFree work
 * on it. The counters and limits in mPorting show when a pool is requested, refused or given back.
 */
#include <algorithm>
#include <random>

#include "Core/VyrnMemoryUnit.h"
#include "Heap/tlsf.h"
#include "support/EngineTest.h"

namespace {

class MemoryUnitTest : public EngineTest {
protected:
    // Tests that release the unit themselves leave null in mUnit, so it is not released twice.
    ~MemoryUnitTest() override { releaseMemoryUnit(mUnit); }

    VyrnMemoryUnit* mUnit = startMemoryUnit(createMemoryUnit(16384, 16384, 1));
};

TEST_F(MemoryUnitTest, ALongRunOverManyPoolsKeepsContentsAndGivesEveryPoolBack) {
    std::vector<std::pair<uint8_t*, ptrdiff_t>> slots(600);
    // A fixed seed makes every run identical, so a failing step can be repeated.
    std::mt19937 random(7);
    const int64_t platformBlocks = mPorting.liveBlocks;
    int32_t mostPools = 0;
    for (int step = 0; step < 100000; ++step) {
        const size_t index = random() % slots.size();
        auto& [block, size] = slots[index];
        // Each slot is filled with its own index, and a block overwritten by a neighbour is
        // noticed here before it is freed. Untouched slots are null with size 0 and pass.
        ASSERT_EQ(std::count(block, block + size, index % 256), size);
        VyrnFree(block);
        // About one request in a hundred may reach 40000 bytes, more than the basic pool size of
        // 16384.
        size = static_cast<ptrdiff_t>(1 + random() % (random() % 100 == 0 ? 40000 : 600));
        block = static_cast<uint8_t*>(VyrnMalloc(size));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0U);
        std::fill_n(block, size, index % 256);
        mostPools = std::max(mostPools, mUnit->poolCount());
    }
    EXPECT_GT(mostPools, 10);
    for (int32_t i = 0; i < mUnit->poolCount(); ++i) {
        EXPECT_EQ(tlsf_check_heap(mUnit->pool(i).memory), 0);
    }

    for (const auto& slot : slots) {
        VyrnFree(slot.first);
    }
    EXPECT_EQ(mUnit->bytesInUse(), 0U);
    EXPECT_EQ(mUnit->poolCount(), 1) << "the pool emptied last waits for the next free";
    releaseMemoryUnit(std::exchange(mUnit, nullptr));
    EXPECT_EQ(mPorting.liveBlocks, platformBlocks);
    EXPECT_TRUE(mPorting.failedAssertions.empty());
}

TEST_F(MemoryUnitTest, ALargeRequestFitsThePoolMadeForIt) {
    // The sizes lie just around the basic pool size and around 1 MiB, where rounding could make a
    // new pool too small for its own block.
    for (const uint32_t size : {16381U, 16385U, 1048575U, 1048576U, 1048577U, 3000000U}) {
        VyrnMemoryUnit unit(16384, 10);
        void* block = unit.malloc(size);
        EXPECT_NE(block, nullptr) << size;
        EXPECT_LE(unit.pool(0).size, size + size / 32 + 3180 + 8);
        unit.free(block);
    }
}

TEST_F(MemoryUnitTest, ImpossibleRequestsFailAtOnce) {
    mPorting.largestAllocation = 1 << 20;
    const int64_t before = mPorting.allocations;
    // Zero and the sizes near or above 1 GiB fail without asking the platform. Only 2 MiB is
    // tried, once by each function.
    for (const uint64_t size : {0ULL, 1ULL << 21, (1ULL << 30) - 8, 0xFFFFFFFFULL, 1ULL << 32}) {
        EXPECT_EQ(VyrnMalloc(size), nullptr) << size;
        EXPECT_EQ(VyrnImageMalloc(size), nullptr) << size;
    }
    EXPECT_EQ(mPorting.allocations - before, 2) << "only the two 2 MiB requests ask for a pool";
    EXPECT_EQ(mUnit->poolCount(), 0);

    startMemoryUnit(nullptr);
    EXPECT_EQ(VyrnMalloc(8), nullptr);
}

TEST_F(MemoryUnitTest, AShortageHalvesThePoolWhileTheHalfCanHoldTheBlock) {
    // A normal pool takes 16384 + 512 + 3180 = 20076 bytes and is refused; half of that, 10038,
    // would be granted. 6850 bytes plus overhead exceed the half, so no second attempt follows,
    // while 6000 fit.
    mPorting.largestAllocation = 11000;
    const int64_t before = mPorting.allocations;
    EXPECT_EQ(VyrnMalloc(6850), nullptr);
    EXPECT_EQ(mPorting.allocations - before, 1) << "half a pool could not hold the block";
    EXPECT_EQ(mUnit->poolCount(), 0);

    void* block = VyrnMalloc(6000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mUnit->pool(0).size, (16384 + 512 + 3180) / 2U);
    VyrnFree(block);
}

TEST_F(MemoryUnitTest, MistakesAreLogged) {
    void* block = VyrnMalloc(20);
    {
        // Another unit is current inside this scope, so the block is foreign to it. The free is
        // refused, and the block is still counted when its own unit is released.
        EngineUnitScope engineUnit;
        VyrnFree(block);
    }
    EXPECT_EQ(mPorting.countLogLines(" Attempt to free object not from MU"), 1);
    releaseMemoryUnit(std::exchange(mUnit, nullptr));
    EXPECT_EQ(mPorting.countLogLines("Left Memory Calls: 1 size: 20\n"), 1);
    mPorting.logLines.clear();
}

#ifdef __SANITIZE_ADDRESS__
TEST_F(MemoryUnitTest, TheSanitizerSeesOverrunsAndUseAfterFreeInsideAPool) {
    void* block = VyrnMalloc(20);
    void* neighbour = VyrnMalloc(20);
    // Volatile keeps the compiler from dropping the writes.
    auto* bytes = static_cast<volatile uint8_t*>(block);
    bytes[19] = 1;
    // The first bytes behind the block share its last granule, which ASan calls unknown.
    EXPECT_DEATH(bytes[20] = 1, "AddressSanitizer: (use-after-poison|unknown-crash)");
    VyrnFree(block);
    // The pool itself still belongs to the unit, so only the poisoning done by VyrnFree can reveal
    // this access.
    EXPECT_DEATH(bytes[19] = 1, "use-after-poison");
    VyrnFree(neighbour);
}
#endif

} // namespace
