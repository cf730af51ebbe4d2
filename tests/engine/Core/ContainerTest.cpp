/*
 * Exercises the engine's own vector, hash, list, pointer sort and text hashes on their edge cases.
 * The fixture switches the engine heap off, so container allocations go to the platform table,
 * where a test can make a chosen one fail. The expected walk and sort orders are exact, which
 * means that a change of the hash or of the pivot choice shows up here.
 */
#include <gmock/gmock.h>

#include "Core/VyrnQsort.h"
#include "Core/VyrnStl_Hash.h"
#include "Core/VyrnStl_List.h"
#include "Core/VyrnStl_Vector.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;

struct Item : VyrnAllocated {};

class ContainerTest : public EngineTest {
protected:
    ContainerTest() : EngineTest({kVyrnOptionEngineHeap, 0}) {}

    // Allocations are numbered from 0, so the count made so far is the number of the next one.
    void failNextAllocation() { mPorting.failingAllocation = mPorting.allocations; }
};

TEST_F(ContainerTest, AVectorGrowsByBlocksAndSurvivesAFailedGrowth) {
    VyrnStl_Vector<int> vector;
    EXPECT_FALSE(vector.resizeBlocks(0));
    for (int i = 1; i <= 8; ++i) {
        vector.push_back(i);
    }
    // Eight elements fill the first block exactly, so the ninth needs new memory. The failed
    // growth must leave the elements and the capacity as they were.
    failNextAllocation();
    EXPECT_FALSE(vector.push_back(9));
    EXPECT_EQ(vector.capacity(), 8U);

    EXPECT_TRUE(vector.insert(1, 9));
    EXPECT_EQ(vector.capacity(), 16U);
    // This removes the value 3, not the element at index 3.
    EXPECT_TRUE(vector.remove(3));
    vector.resize(4);
    // Growing again appends a 0; the 5 cut off by the previous line does not come back.
    vector.resize(5);
    EXPECT_THAT(std::vector(vector.begin(), vector.end()), ElementsAre(1, 9, 2, 4, 0));

    // Indices beyond the end change nothing.
    EXPECT_FALSE(vector.insert(6, 7));
    vector.removeAt(5);
    EXPECT_EQ(vector.size(), 5U);
    VyrnStl_Vector<int> empty;
    empty.pop_back();
    EXPECT_TRUE(empty.empty());
}

TEST_F(ContainerTest, AHashRefusesTheSameKeyButLetsAnEqualTextHideTheOlderOne) {
    // Two arrays with equal text but different addresses. Insertion compares the pointers, while
    // find and remove compare the text and meet the newer entry first.
    const char first[] = "key";
    const char second[] = "key";
    Item older;
    Item newer;
    VyrnStl_Hash<const char*, Item*> hash;
    EXPECT_TRUE(hash.insert(first, &older));
    EXPECT_FALSE(hash.insert(first, &newer));
    EXPECT_TRUE(hash.insert(second, &newer));
    EXPECT_EQ(hash.remove("key"), &newer);
    EXPECT_EQ(hash.find("key"), &older);
    EXPECT_EQ(hash.find("other"), nullptr);
}

TEST_F(ContainerTest, AHashIsWalkedInGoldenRatioOrder) {
    VyrnStl_Hash<uint32_t, Item*> hash;
    for (const uint32_t key : {1, 2, 3, 4, 5, 17}) {
        hash.insert(key, new Item);
    }
    std::vector<uint32_t> keys;
    hash.forEach([&](uint32_t key, Item*) { keys.push_back(key); });
    // The order follows the fraction of key times 0.618034: 5 gives 0.09, 2 gives 0.24, 4 gives
    // 0.47, 17 gives 0.51, 1 gives 0.62 and 3 gives 0.85.
    EXPECT_THAT(keys, ElementsAre(5, 2, 4, 17, 1, 3));
    hash.removeAllWithValue();
    EXPECT_TRUE(hash.empty());
}

TEST_F(ContainerTest, AListMayLoseItsItemsWhileItIsWalked) {
    VyrnStl_List<int> list;
    list.push_back(2);
    list.push_front(1);
    failNextAllocation();
    EXPECT_EQ(list.push_back(4), nullptr);
    list.push_back(3);

    std::vector<int> seen;
    for (const int item : list) {
        EXPECT_TRUE(list.isBeingWalked());
        seen.push_back(item);
        // The current item goes away under the iterator, yet the walk must still reach the next
        // one.
        list.remove(item);
    }
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));
    EXPECT_FALSE(list.isBeingWalked());
    EXPECT_EQ(list.tail(), nullptr);
}

TEST_F(ContainerTest, TheSortGivesTiesAFixedOrder) {
    const auto byTens = [](const int* a, const int* b) { return *a / 10 < *b / 10; };
    int ties[] = {10, 11, 12, 13};
    VyrnQsortPointers(ties, 0, 3, byTens);
    // The sort is not stable, but equal elements always end up in this same order. Both bounds are
    // inclusive.
    EXPECT_THAT(ties, ElementsAre(11, 12, 10, 13));

    int mixed[] = {50, 20, 70, 10, 60, 30, 40};
    VyrnQsortPointers(mixed, 0, 6, byTens);
    EXPECT_THAT(mixed, ElementsAre(10, 20, 30, 40, 50, 60, 70));
}

TEST_F(ContainerTest, TextHashesReadUnsignedBytes) {
    // The last two bytes exceed 127. Read as signed characters they would be negative and change
    // the sums.
    const char* text = "world clock \xE9\xFF";
    EXPECT_EQ(VyrnHash::RSHash("abc"), 822160044U);
    EXPECT_EQ(VyrnHash::RSHash(text), 85631558U);
    EXPECT_EQ(VyrnHash::JSHash(text), 1558480123U);
    EXPECT_EQ(VyrnHash::PJWHash(text), 97239055U);
    EXPECT_EQ(VyrnHash::ELFHash(text), 97239055U);
    EXPECT_EQ(VyrnHash::BKDRHash(text), 792311826U);
    EXPECT_EQ(VyrnHash::SDBMHash(text), 2131644214U);
    EXPECT_EQ(VyrnHash::DJBHash(text), 365895681U);
    EXPECT_EQ(VyrnHash::DEKHash(text), 280608180U);
    EXPECT_EQ(VyrnHash::APHash(text), 482996580U);
}

} // namespace
