/*
 * Fixes the bucket a key hashes to and, from that, the exact order in which a table hands out its
 * entries. Many keys are chosen to collide, as multiples of 17 do in a default table, so that
 * removal, walking and copying are tried on chains of several entries.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "vexo_OldHash.h"
#include "vexo_String.h"

namespace {

using testing::ElementsAre;

TEST(HashTest, KeysLandInTheirKnownBuckets) {
    const vexo_DefaultHashFunctor hash(17);
    EXPECT_EQ(hash(0), 0U);
    // An integer key is multiplied by 69069 and taken modulo the bucket count. 69069 mod 17 is 15,
    // so 2 gives 30 mod 17 = 13.
    EXPECT_EQ(hash(1), 15U);
    EXPECT_EQ(hash(2), 13U);
    EXPECT_EQ(hash(1L), 15U);
    enum Kind { kNone, kFirst };
    EXPECT_EQ(hash(kFirst), 15U);
    // -1 is 0xFFFFFFFF: times 69069 that wraps to 0xFFFEF233, 4294898227, bucket 3 of 17.
    EXPECT_EQ(hash(-1), 3U);
    for (int key = -50; key < 0; ++key) {
        EXPECT_LT(hash(key), 17U) << key;
    }

    EXPECT_EQ(hash(vexo_String("")), 0U);
    // (97 << 4) + 98 = 1650. In the next check the byte 0xE9 must count as 233, not as a negative
    // `char`.
    EXPECT_EQ(hash(vexo_String("ab")), 1650U % 17);
    EXPECT_EQ(hash(vexo_String("\xE9")), 0xE9U % 17);

    EXPECT_EQ(hash(reinterpret_cast<const void*>(0x1000)), 15U);
    // A character pointer is hashed by its address like any other; no text is read, so nothing
    // need be mapped at 0x1000.
    EXPECT_EQ(hash(reinterpret_cast<const char*>(0x1000)), 15U);
}

TEST(HashTest, TheTextHashFoldsItsHighBits) {
    // Eight bytes push bits into the top four, which are folded back down.
    const char text[] = "abcdefgh";
    uint32_t expected = 0;
    for (const char c : std::string(text)) {
        expected = (expected << 4) + static_cast<uint8_t>(c);
        const uint32_t high = expected & 0xF0000000U;
        if (high != 0) {
            // Brings the top four bits down, 0x60000000 to 0x60 for instance, and clears them so
            // that the next shift loses nothing.
            expected = (expected ^ (high >> 24)) & ~high;
        }
    }
    // About a million buckets make it unlikely that a wrong hash hits the expected one by chance.
    EXPECT_EQ(vexo_DefaultHashFunctor(1000003)(vexo_String(text)), expected % 1000003);
}

TEST(HashTest, AMissingKeyGivesTheSharedDefault) {
    vexo_OldHash<int, int> table;
    bool found = true;
    EXPECT_EQ(table.find(4, found), 0);
    // A stored 0 and a missing key return the same value; only the flag tells them apart.
    EXPECT_FALSE(found);
    table[4] = 9;
    EXPECT_EQ(table.find(4, found), 9);
    EXPECT_TRUE(found);

    vexo_OldHash<vexo_String, vexo_String> texts;
    EXPECT_TRUE(texts.find("none", found).empty());
    EXPECT_FALSE(found);
}

TEST(HashTest, TheIndexOperatorAddsEachKeyOnce) {
    vexo_OldHash<vexo_String, int> table;
    int& first = table["k"];
    first = 3;
    EXPECT_EQ(&table["k"], &first);
    EXPECT_EQ(table.size(), 1U);

    EXPECT_FALSE(table.insert("k", 5));
    EXPECT_EQ(table["k"], 3);
    EXPECT_TRUE(table.insert("j", 5));
    EXPECT_EQ(table.size(), 2U);
}

TEST(HashTest, RemovalUnlinksOnlyTheKey) {
    vexo_OldHash<int, int> table;
    for (const int key : {0, 17, 34, 1}) {
        table[key] = key;
    }
    // The chain is 34, 17, 0, so this unlinks the middle entry and both neighbours must survive.
    // Key 99 falls in bucket 6, which is empty.
    EXPECT_TRUE(table.remove(17));
    EXPECT_FALSE(table.remove(17));
    EXPECT_FALSE(table.remove(99));
    EXPECT_TRUE(table.remove(1));
    EXPECT_EQ(table.size(), 2U);
    bool found = false;
    EXPECT_EQ(table.find(34, found), 34);
    EXPECT_TRUE(found);
    EXPECT_EQ(table.find(0, found), 0);
    EXPECT_TRUE(found);
}

std::vector<int> keysByCursor(vexo_OldHash<int, int>& table) {
    std::vector<int> keys;
    int key = -1;
    for (int* value = table.getFirst(&key); value != nullptr; value = table.getNext(&key)) {
        EXPECT_EQ(*value, key * 10);
        keys.push_back(key);
    }
    return keys;
}

TEST(HashTest, TheCursorWalksBucketsInOrderAndEachChainNewestFirst) {
    vexo_OldHash<int, int> table;
    int key = 0;
    EXPECT_EQ(table.getFirst(&key), nullptr);
    EXPECT_EQ(table.getNext(&key), nullptr);

    // 0, 17 and 34 share bucket 0; 2 is in bucket 13 and 1 in bucket 15.
    for (const int k : {1, 0, 17, 2, 34}) {
        table[k] = k * 10;
    }
    EXPECT_THAT(keysByCursor(table), ElementsAre(34, 17, 0, 2, 1));

    std::vector<int> keys;
    for (const auto& [k, value] : table) {
        keys.push_back(k);
    }
    EXPECT_THAT(keys, ElementsAre(34, 17, 0, 2, 1));
}

TEST(HashTest, ClearKeepsTheBucketsForReuse) {
    vexo_OldHash<vexo_String, vexo_String> table;
    table["a"] = "1";
    table["b"] = "2";
    table["c"] = "3";
    table.Clear();
    EXPECT_EQ(table.size(), 0U);
    vexo_String key;
    EXPECT_EQ(table.getFirst(&key), nullptr);
    table["a"] = "4";
    EXPECT_EQ(table.size(), 1U);
    EXPECT_EQ(table["a"], "4");
}

TEST(HashTest, ACopyIsDeepAndIteratesInTheSameOrder) {
    vexo_OldHash<int, vexo_OldHash<vexo_String, int>> nested;
    nested[1]["x"] = 1;
    nested[18]["y"] = 2;
    auto copy = nested;
    nested[1]["x"] = 7;
    nested.remove(18);

    bool found = false;
    EXPECT_EQ(copy[1].find("x", found), 1);
    EXPECT_EQ(copy[18].find("y", found), 2);
    std::vector<int> keys;
    for (const auto& [k, value] : copy) {
        keys.push_back(k);
    }
    // 1 and 18 share bucket 15. A copy that simply inserted entries in walking order would turn
    // the chain round, since a new entry goes to the front.
    EXPECT_THAT(keys, ElementsAre(18, 1));

    // Assignment must also drop the key 18 that the copy still holds.
    copy = nested;
    EXPECT_EQ(copy.size(), 1U);
    EXPECT_EQ(copy[1]["x"], 7);
}

TEST(HashTest, BucketCountsAreTheOwnersChoice) {
    vexo_OldHash<int, int> table(4);
    // 69069 x k modulo 4 is k modulo 4, so 0 and 4 share a bucket.
    for (const int k : {0, 1, 4, 3}) {
        table[k] = k * 10;
    }
    // 4 was added after 0 and so comes first in bucket 0.
    EXPECT_THAT(keysByCursor(table), ElementsAre(4, 0, 1, 3));
}

} // namespace
