/*
 * Checks the content layer without drawing anything: progress matrices, data cursors and the
 * container that hands them out, two kinds of image cache, the mapping of image formats and the
 * anchors of auto updates. The cursor and container tests plug in a FakeProvider through its
 * record, act through a cursor and then read the fake's call log or release count to see what
 * reached it. A cursor goes back through ReleaseCursor of the container that made it, and the
 * fakes are declared before the container so that they outlive it. The XML tests parse a literal,
 * step to the named element and deserialize from there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Content/dorv_AutoUpdateItem.h"
#include "Content/dorv_DataCursor.h"
#include "Content/dorv_DataProviderContainer.h"
#include "Content/dorv_ProgressMatrix.h"
#include "Content/dorv_StaticDPCache.h"
#include "Content/dorv_StaticImage2dCache.h"
#include "FakeProvider.h"
#include "Geometry/dorv_ConvertFormat.h"
#include "vexo_XmlCursor.h"

namespace {

// Copies the whole range, so that one EXPECT_EQ compares both the length and the entries.
std::vector<long> values(const dorv_ProgressMatrix& matrix) {
    return {matrix.begin(), matrix.end()};
}

dorv_ProgressMatrix matrixOf(std::vector<long> entries) {
    return dorv_ProgressMatrix(entries.data(), entries.size());
}

/// A cursor on its own, for a provider of that many rows.
struct LoneCursor {
    // The cursor can only be made once a provider with the id "p" has been added, so both steps
    // run in the body, after the members exist.
    explicit LoneCursor(int rows) : provider("p", rows) {
        container.AddProvider(provider.record());
        cursor = container.CreateCursor("p");
    }
    // Runs before the members are destroyed, so the container is still alive when it takes the
    // cursor back.
    ~LoneCursor() { container.ReleaseCursor(cursor); }

    // Keep this above the container: the record handed over points back at this object, and
    // members are destroyed in reverse order.
    FakeProvider provider;
    dorv_DataProviderContainer container;
    dorv_DataCursor* cursor;
};

// The caller owns the result. A failed parse is only recorded, as EXPECT does not leave the
// function, and the cursor is returned all the same.
vexo_XmlCursor* parsed(const char* text, const char* element) {
    auto* cursor = new vexo_XmlCursor;
    EXPECT_EQ((*cursor)->Parse(text), vexo_OK);
    EXPECT_EQ((*cursor)->ToFirstChild(element), vexo_OK);
    return cursor;
}

} // namespace

TEST(ProgressMatrixTest, AddsComparesAndReadsBeyondItsEnd) {
    // A null source gives an empty matrix, whatever length comes with it.
    EXPECT_EQ(dorv_ProgressMatrix(nullptr, 3).size(), 0u);
    dorv_ProgressMatrix shorter = matrixOf({1, 2});
    // The sum takes the longer length, and entries missing on the left count as 0: 1 + 10, 2 + 20,
    // 0 + 30.
    shorter += matrixOf({10, 20, 30});
    EXPECT_EQ(values(shorter), (std::vector<long>{11, 22, 30}));
    dorv_ProgressMatrix longer = matrixOf({1, 2, 3});
    // The other way round, entries beyond the end of the addend stay as they are.
    longer += matrixOf({10});
    EXPECT_EQ(values(longer), (std::vector<long>{11, 2, 3}));

    const dorv_ProgressMatrix three = matrixOf({4, 5, 6});
    // Reading a const matrix beyond its last entry gives 0.
    EXPECT_EQ(three[5], 0);
    dorv_ProgressMatrix two = matrixOf({4, 5});
    // The entries are dropped rather than set to 0, so the result equals a default constructed
    // matrix.
    two.ZeroMatrix();
    EXPECT_EQ(two.size(), 0u);
    EXPECT_EQ(two, dorv_ProgressMatrix());
    dorv_ProgressMatrix pair = matrixOf({7, 8});
    pair[0] = 9;
    EXPECT_EQ(values(pair), (std::vector<long>{9, 8}));
    // Length counts in a comparison: the extra 0 makes a difference, although reading beyond the
    // end would give 0 as well.
    EXPECT_NE(pair, matrixOf({9, 8, 0}));
}

TEST(ProgressMatrixTest, SumsStopAtTheBoundsOf32Bits) {
    // Steps summed for ever in a scene that never takes them, as long is 32 bits on ARM.
    struct Case {
        long entry, step, sum;
    } cases[] = {
        {INT32_MAX - 1, 5, INT32_MAX}, {INT32_MIN + 1, -5, INT32_MIN}, {LONG_MAX, 1, INT32_MAX},
        {LONG_MIN, -1, INT32_MIN},     {INT32_MAX, -5, INT32_MAX - 5}, {100, -150, -50},
    };
    // INT32_MAX - 1 plus 5 would be INT32_MAX + 4 and stops at INT32_MAX. Where long has 64 bits,
    // the LONG_MAX and LONG_MIN rows start outside the range and still have to end at its bounds.
    // The last two rows stay inside and are exact.
    for (const Case& c : cases) {
        // The second entry, 1 + 1 = 2, shows that an entry stopped at a bound leaves its neighbour
        // alone.
        dorv_ProgressMatrix matrix = matrixOf({c.entry, 1});
        matrix += matrixOf({c.step, 1});
        EXPECT_EQ(values(matrix), (std::vector<long>{c.sum, 2})) << c.entry << " + " << c.step;
    }
}

TEST(DataCursorTest, WrapsTheSerialIndexIntoTheRows) {
    struct Case {
        int rows;
        int init;
        std::vector<int> moves;
        int dataIndex;
        int serialIndex;
    };
    // The serial index runs on freely and may be negative, while the data index is brought into 0
    // to rows - 1. With 5 rows, -11 + 15 gives row 4, and with 3 rows, 7 - 6 gives row 1. Without
    // rows the data index stays 0, but the serial index still adds up: 4 - 9 = -5.
    const Case cases[] = {
        {5, 0, {-1}, 4, -1},    {5, 0, {-1, 6}, 0, 5}, {3, 7, {}, 1, 7},
        {0, 0, {4, -9}, 0, -5}, {5, 0, {-11}, 4, -11},
    };
    for (const Case& test : cases) {
        LoneCursor lone(test.rows);
        lone.cursor->Init(test.init);
        for (const int move : test.moves) {
            lone.cursor->Move(move);
        }
        EXPECT_EQ(lone.cursor->GetDataIndex(), test.dataIndex) << test.rows << " rows";
        EXPECT_EQ(lone.cursor->GetSerialDataIndex(), test.serialIndex);
    }
}

TEST(DataCursorTest, RequestsOnlyInsideTheRowsAndIgnoresCompletionsWithoutReceiver) {
    LoneCursor lone(0);
    vexo_int32 width = 4;
    vexo_int32 height = 4;
    vexo_uint8 buffer[64] = {};
    // Without rows the request ends at the cursor: it returns 0 and the provider's log stays
    // empty.
    EXPECT_EQ(lone.cursor->GetImageDataAsync(0, &width, &height, e8888, buffer, nullptr), 0u);
    EXPECT_TRUE(lone.provider.mCalls.empty());
    // The second argument is the receiver. With null there is nothing to check afterwards except
    // that the call returns.
    dorv_DataCursor::SetImageData(0, nullptr, 0, 0, 4, 4, e8888, buffer);

    // The fake reads mRows on each GetCount, so the existing cursor can see the new rows.
    lone.provider.mRows = 2;
    lone.cursor->Init(1);
    // The fake completes synchronously by default and then returns 0 too, so only the log tells a
    // served request from a refused one.
    EXPECT_EQ(lone.cursor->GetImageDataAsync(0, &width, &height, e8888, buffer, nullptr), 0u);
    EXPECT_EQ(lone.provider.mCalls, (std::vector<std::string>{"async 1"}));
}

TEST(DataCursorTest, ComparesProviderAndRowButNotTheSerialIndex) {
    LoneCursor lone(3);
    dorv_DataCursor* other = lone.container.CreateCursor("p");
    lone.cursor->Init(1);
    // With 3 rows, serial index 4 falls on row 1, the same as Init(1). One move further is serial
    // index 5, row 2, and the two differ.
    other->Init(4);
    EXPECT_TRUE(*lone.cursor == *other);
    other->Move(1);
    EXPECT_FALSE(*lone.cursor == *other);
    lone.container.ReleaseCursor(other);
}

TEST(DataProviderContainerTest, DropsProvidersThatDecline) {
    FakeProvider declining("p");
    // The fake returns this from Init. The container then keeps nothing, and the id behaves like
    // one that was never added.
    declining.mInitResult = 0;
    dorv_DataProviderContainer container;
    container.AddProvider(declining.record());
    EXPECT_EQ(container.CreateCursor("p"), nullptr);
    EXPECT_EQ(container.RemoveProvider("p"), dorv_DATA_PROVIDER_NOT_FOUND);
    EXPECT_EQ(container.RemoveProvider("unknown"), dorv_DATA_PROVIDER_NOT_FOUND);
}

TEST(DataProviderContainerTest, RevivesCursorsWithTheNextProviderOfTheirId) {
    FakeProvider first("p", 3);
    FakeProvider second("p", 7);
    dorv_DataProviderContainer container;
    container.AddProvider(first.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetCount(), 3);

    // The cursor outlives its provider. It turns invalid, counts 0 rows and answers requests and
    // cancels itself, so nothing reaches the log of the removed provider.
    EXPECT_EQ(container.RemoveProvider("p"), dorv_OK);
    EXPECT_EQ(first.mReleased, 1);
    EXPECT_FALSE(cursor->IsValid());
    EXPECT_EQ(cursor->GetCount(), 0);
    vexo_int32 width = 4;
    vexo_int32 height = 4;
    EXPECT_EQ(cursor->GetImageDataAsync(0, &width, &height, e8888, nullptr, nullptr), 0u);
    EXPECT_FALSE(cursor->CancelRequest(1, true));
    EXPECT_TRUE(first.mCalls.empty());

    // The new provider takes over the waiting cursor because the ids match, so the count goes from
    // 0 to 7 without creating another cursor.
    container.AddProvider(second.record());
    EXPECT_TRUE(cursor->IsValid());
    EXPECT_EQ(cursor->GetCount(), 7);
    container.ReleaseCursor(cursor);
}

TEST(DataProviderContainerTest, AddressesTheFirstOfTwoProvidersWithOneId) {
    FakeProvider first("p", 3);
    FakeProvider second("p", 7);
    dorv_DataProviderContainer container;
    container.AddProvider(first.record());
    container.AddProvider(second.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    EXPECT_EQ(cursor->GetCount(), 3);
    // Removing by id takes only the first match. The second provider then answers for the id, and
    // the cursor stays usable with 7 rows.
    EXPECT_EQ(container.RemoveProvider("p"), dorv_OK);
    EXPECT_EQ(first.mReleased, 1);
    EXPECT_EQ(cursor->GetCount(), 7);
    // A cursor made from another one is an object of its own and needs its own ReleaseCursor.
    dorv_DataCursor* copy = container.CreateCursor(cursor);
    EXPECT_EQ(copy->GetCount(), 7);
    container.ReleaseCursor(copy);
    container.ReleaseCursor(cursor);
    container.Release();
    EXPECT_EQ(second.mReleased, 1);
}

TEST(DataProviderContainerTest, ReleaseInvalidatesTheCursorsOfEveryProviderOfAnId) {
    FakeProvider first("p", 3);
    FakeProvider second("p", 7);
    dorv_DataProviderContainer container;
    container.AddProvider(first.record());
    container.AddProvider(second.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    ASSERT_NE(cursor, nullptr);
    // When the first provider goes, the cursor must not end up valid on the second, which is being
    // released as well.
    container.Release();
    EXPECT_EQ(first.mReleased, 1);
    EXPECT_EQ(second.mReleased, 1);
    EXPECT_FALSE(cursor->IsValid());
    EXPECT_EQ(cursor->GetCount(), 0);
    // Releasing the container does not end the life of the cursor, which still has to be handed
    // back.
    container.ReleaseCursor(cursor);
}

TEST(DataProviderContainerTest, ReleasesInvalidCursorsFromEverySet) {
    FakeProvider provider("p", 3);
    dorv_DataProviderContainer container;
    container.AddProvider(provider.record());
    dorv_DataCursor* cursor = container.CreateCursor("p");
    container.Release();
    EXPECT_FALSE(cursor->IsValid());
    // An invalid cursor cannot serve as a source for another one, so the result is null.
    EXPECT_EQ(container.CreateCursor(cursor), nullptr);
    container.ReleaseCursor(cursor);
    // A provider of that id added now has no cursor to revive.
    container.AddProvider(provider.record());
    EXPECT_EQ(container.RemoveProvider("p"), dorv_OK);
}

TEST(ImageCacheTest, DropsTheOldestEntries) {
    dorv_StaticImage2dCache cache;
    cache.SetMaxSize(2);
    // The third insertion exceeds the limit of 2 and pushes out A, the first one in. The images
    // are empty, as only the keys matter here.
    for (const char* key : {"A", "B", "C"}) {
        cache.Insert(key, dorv_SharedImage());
    }
    EXPECT_FALSE(cache.IsInCache("A"));
    EXPECT_TRUE(cache.IsInCache("B"));
    EXPECT_TRUE(cache.IsInCache("C"));

    dorv_StaticImage2dCache three;
    three.SetMaxSize(3);
    for (const char* key : {"A", "B", "C"}) {
        three.Insert(key, dorv_SharedImage());
    }
    // A limit of 0 is raised to 1. Lowering the limit evicts at once, without waiting for an
    // insertion, and the newest entry stays.
    three.SetMaxSize(0);
    EXPECT_EQ(three.GetMaxSize(), 1u);
    EXPECT_FALSE(three.IsInCache("B"));
    EXPECT_TRUE(three.IsInCache("C"));
}

TEST(ImageCacheTest, KeepsTheFirstCacheOfAProviderAndRefusesEmptyOnes) {
    const std::unique_ptr<vexo_XmlCursor> caches(parsed(
        R"(<dp_caches>
             <dp_cache><cached_dp dp_name="a"/><cache max_size="2"/></dp_cache>
             <dp_cache><cached_dp dp_name="a"/><cached_dp dp_name="b"/><cache max_size="5"/></dp_cache>
           </dp_caches>)",
        "dp_caches"));
    dorv_StaticDPCache table;
    EXPECT_EQ(table.Deserialize(caches->Get()), dorv_OK);
    // The second dp_cache names "a" again, but the first one stands, so only "b" gets the cache of
    // size 5.
    EXPECT_EQ(table.GetCache("a")->GetMaxSize(), 2u);
    EXPECT_EQ(table.GetCache("b")->GetMaxSize(), 5u);
    EXPECT_FALSE(table.GetCache("c"));

    // The first text has a cache that no provider is assigned to, the second a max_size of 0. The
    // table refuses that 0, whereas SetMaxSize on a cache raises it to 1.
    for (const char* text : {R"(<dp_caches><dp_cache><cache max_size="2"/></dp_cache></dp_caches>)",
                             R"(<dp_caches><dp_cache><cached_dp dp_name="a"/>
                                <cache max_size="0"/></dp_cache></dp_caches>)"}) {
        const std::unique_ptr<vexo_XmlCursor> bad(parsed(text, "dp_caches"));
        dorv_StaticDPCache refused;
        EXPECT_EQ(refused.Deserialize(bad->Get()), dorv_XML_ATT_NOT_VALID) << text;
    }
}

TEST(ConvertFormatTest, MapsBothWays) {
    // The engine side is written in plain numbers, so a changed enumerator value in the engine
    // fails here.
    const std::pair<dorv_ImageFormat, int> pairs[] = {{e565, 101},  {e8888, 100}, {e888, 99},
                                                      {e4444, 103}, {e5551, 102}, {eYCrCb, 97}};
    for (const auto& [format, engine] : pairs) {
        EXPECT_EQ(dorv_ConvertFormat(format), engine);
        EXPECT_EQ(dorv_ConvertFormat(static_cast<VyrnImageBase::e_component_type>(engine)), format);
    }
    // Values without a counterpart fall back to e888, or to its engine number 99, so the mapping
    // cannot be reversed for them.
    EXPECT_EQ(dorv_ConvertFormat(static_cast<dorv_ImageFormat>(9)), 99);
    EXPECT_EQ(dorv_ConvertFormat(VyrnImageBase::kLuminanceAlpha), e888);
    EXPECT_EQ(dorv_ConvertFormat(VyrnImageBase::kAlpha), e888);
}

TEST(AutoUpdateItemTest, ReadsSortedAnchorsAndCountsThemAcrossTheLoop) {
    const std::unique_ptr<vexo_XmlCursor> node(
        parsed(R"(<auto_update anim_name="spin" anchors="10;50;30" dp_name="p"
                   anchor_from_down="min" anchor_from_up="bogus"/>)",
               "auto_update"));
    dorv_AutoUpdateItem update;
    // The anchors are listed out of order, and the indices reported below refer to the sorted
    // list. The unknown anchor_from_up value does not make loading fail.
    ASSERT_EQ(update.Deserialize(node->Get()), dorv_OK);
    // The arguments below are start, duration, step, loop flag and the index of the last anchor
    // passed. The anchors fit 24 to the second: 10 * 1000 / 24 = 416 ms, so moving from 400 to 420
    // passes the first.
    vexo_int32 last = -1;
    // Anchors at 416, 1250 and 2083 ms.
    EXPECT_EQ(update.GetAnchorsNumber(400, 3000, 20, false, &last), 1);
    EXPECT_EQ(last, 0);
    // A forward move also counts an anchor exactly at its target, 1249 + 1 = 1250.
    EXPECT_EQ(update.GetAnchorsNumber(1249, 3000, 1, false, &last), 1);
    EXPECT_EQ(last, 1);
    // The index is optional, and the count is the same without it.
    EXPECT_EQ(update.GetAnchorsNumber(1249, 3000, 1, false, nullptr), 1);
    // Backward moves count an anchor at their target, and none at their start.
    EXPECT_EQ(update.GetAnchorsNumber(1251, 3000, -1, false, &last), 1);
    EXPECT_EQ(update.GetAnchorsNumber(1250, 3000, -2, false, &last), 0);
    // Moving from 2090 down to 90 passes all three, and the last one passed is the lowest, index
    // 0.
    EXPECT_EQ(update.GetAnchorsNumber(2090, 3000, -2000, false, &last), 3);
    EXPECT_EQ(last, 0);
    // Wrapping forward past 3000 ms reaches 416 again, backward past 0 reaches 2083.
    EXPECT_EQ(update.GetAnchorsNumber(2990, 3000, 500, true, &last), 1);
    // 100 - 1100 = -1000 wraps to 2000, and only 2083 lies between there and the end of the loop.
    // The forward move above ends at 3490 - 3000 = 490.
    EXPECT_EQ(update.GetAnchorsNumber(100, 3000, -1100, true, &last), 1);
    EXPECT_EQ(last, 2);
    // A duration of 0 leaves nothing to wrap at, so the move goes on to 1100 and passes only 416.
    EXPECT_EQ(update.GetAnchorsNumber(100, 0, 1000, true, &last), 1);

    const std::unique_ptr<vexo_XmlCursor> zero(
        parsed(R"(<auto_update anim_name="spin" anchors="0;10" dp_name="p"/>)", "auto_update"));
    dorv_AutoUpdateItem looping;
    ASSERT_EQ(looping.Deserialize(zero->Get()), dorv_OK);
    // 1990 + 30 wraps at 2000 to 20, which passes the anchor at 0 but not the one at 416.
    EXPECT_EQ(looping.GetAnchorsNumber(1990, 2000, 30, true, &last), 1);
    EXPECT_EQ(last, 0);
}

TEST(AutoUpdateItemTest, RequiresItsThreeAttributes) {
    // The texts leave out anim_name, anchors and dp_name in turn.
    for (const char* text : {R"(<auto_update anchors="1" dp_name="p"/>)",
                             R"(<auto_update anim_name="a" dp_name="p"/>)",
                             R"(<auto_update anim_name="a" anchors="1"/>)"}) {
        const std::unique_ptr<vexo_XmlCursor> node(parsed(text, "auto_update"));
        dorv_AutoUpdateItem update;
        EXPECT_EQ(update.Deserialize(node->Get()), dorv_XML_ATT_NOT_FOUND) << text;
    }
}
