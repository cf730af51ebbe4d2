#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FakeProvider.h"
#include "support/PlayerTest.h"

namespace {

constexpr int kMove = kGestureCustom + 1;
constexpr int kReport = kGestureCustom + 2;

/// Items of the given start positions, on rows 0, 1, ... of the matrix, each with one face on a
/// geometry that the scene does not have.
std::string itemsAt(const std::vector<int>& positions, const std::string& itemAttributes = "",
                    const std::string& itemsAttributes = R"(show_empty="0")") {
    std::string items;
    for (size_t row = 0; row < positions.size(); ++row) {
        const std::string id = std::to_string(200 + row);
        items += "<item mat_index=\"" + std::to_string(row) + "\" dp_pos=\"" +
                 std::to_string(positions[row]) + "\" mesh_list=\"" + id + "\" dp_name=\"fake\" " +
                 itemAttributes + "><layout geometry_id=\"" + id + "\" field_index=\"0\"/></item>";
    }
    return "<data><items " + itemsAttributes + ">" + items + "</items></data>";
}

/// A scene in which CUSTOM1 moves the content by the event's steps and CUSTOM2 reports the rows.
class ContentPlayerTest : public PlayerTest {
protected:
    ContentPlayerTest() {
        addCamera();
        addPanel(7);
        saveModel();
    }

    ~ContentPlayerTest() override { deletePlayer(); }

    dorv_Result loadItems(const std::string& items, int rows) {
        mProvider.mRows = rows;
        EXPECT_EQ(DORV_AddProvider(mPlayer, &mProvider.record()), dorv_OK);
        mFolder.write("items.xml", items);
        SceneFile scene;
        scene.attributes = R"(items_layout_file="./items.xml")";
        scene.onGesture("CUSTOM1", R"(<action type="refresh_content"/>)");
        scene.onGesture("CUSTOM2", R"(<action type="send_row_ids"/>)");
        const dorv_Result result = load(scene);
        tick();
        return result;
    }

    std::vector<long> rowIds() {
        send(kReport);
        tick();
        return mRowIds.empty() ? std::vector<long>{} : mRowIds.back();
    }

    void move(std::vector<long> steps) { sendProgress(kMove, std::move(steps)); }

    FakeProvider mProvider{"fake"};
};

} // namespace

TEST_F(ContentPlayerTest, NegativePositionsTakeTheRowsLeftOver) {
    struct Case {
        int rows;
        std::vector<long> ids;
    };
    // With three rows nothing is left over; with four the lowest position takes row 3; with
    // seven the rows do not fit, and the lowest positions wrap.
    const Case cases[] = {{3, {1, 2, 0, 1, 2}}, {4, {3, 3, 0, 1, 2}}, {7, {5, 6, 0, 1, 2}}};
    for (const Case& test : cases) {
        ASSERT_EQ(loadItems(itemsAt({-2, -1, 0, 1, 2}), test.rows), dorv_OK);
        EXPECT_EQ(rowIds(), test.ids) << test.rows << " rows";
        ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        ASSERT_EQ(DORV_RemoveProvider(mPlayer, "fake"), dorv_OK);
    }
}

TEST_F(ContentPlayerTest, AStaticItemAtARemappedPositionTakesItsRowToo) {
    // Four rows for five positions: -2 takes row 3, whether its item is static or not.
    std::string items = itemsAt({-2, -1, 0, 1, 2});
    items.insert(items.find("</items>"),
                 R"(<item static="1" mesh_list="205" dp_name="fake" dp_pos="-2">)"
                 R"(<layout geometry_id="205" field_index="0"/></item>)");
    ASSERT_EQ(loadItems(items, 4), dorv_OK);
    EXPECT_EQ(std::count(mProvider.mCalls.begin(), mProvider.mCalls.end(), "async 3"), 2)
        << testing::PrintToString(mProvider.mCalls);
}

TEST_F(ContentPlayerTest, TheShiftWidensTheFileLimitsOnceAtEveryInitialisation) {
    ASSERT_EQ(loadItems(itemsAt({-2, -1, 0, 1, 2}, R"(dp_right_limit="0")"), 4), dorv_OK);
    for (int load = 0; load < 2; ++load) {
        // The item at 2 may go one row beyond the last, not two.
        move({0, 0, 0, 0, 3});
        EXPECT_EQ(rowIds(), (std::vector<long>{3, 3, 0, 1, 2})) << load;
        move({0, 0, 0, 0, 2});
        EXPECT_EQ(rowIds(), (std::vector<long>{3, 3, 0, 1, 0})) << load;
        ASSERT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
        ASSERT_EQ(loadSaved(), dorv_OK);
        tick();
        mRowIds.clear();
    }
}

TEST_F(ContentPlayerTest, AMoveBeyondTheLeftLimitIsRefusedUnlessThereIsData) {
    ASSERT_EQ(loadItems(itemsAt({0}, "", ""), 3), dorv_OK);
    move({-1});
    EXPECT_EQ(rowIds(), (std::vector<long>{0}));
    move({2});
    move({-1});
    EXPECT_EQ(rowIds(), (std::vector<long>{1}));
    // With 3 rows the item may not go past the last without a right limit.
    move({2});
    EXPECT_EQ(rowIds(), (std::vector<long>{1}));
    ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    ASSERT_EQ(DORV_RemoveProvider(mPlayer, "fake"), dorv_OK);

    mRowIds.clear();
    ASSERT_EQ(loadItems(itemsAt({0}, R"(dp_left_limit="-1000" dp_right_limit="1")", ""), 3),
              dorv_OK);
    move({-1});
    EXPECT_EQ(rowIds(), (std::vector<long>{2}));
    move({4});
    EXPECT_EQ(rowIds(), (std::vector<long>{0}));
}

TEST_F(ContentPlayerTest, ACyclicLayoutWrapsAndAStaticItemReportsRowZero) {
    const std::string items =
        R"(<data><items cyclic="1"><item mat_index="0" mesh_list="200" dp_name="fake">
             <layout geometry_id="200" field_index="0"/></item>
           <item static="1" mat_index="3" mesh_list="201" dp_name="fake" dp_pos="2">
             <layout geometry_id="201" field_index="0"/></item></items></data>)";
    ASSERT_EQ(loadItems(items, 3), dorv_OK);
    move({-1});
    EXPECT_EQ(mProvider.mCalls.back(), "async 2");
    // The static item comes after the item of row 0, and writes 0 there.
    EXPECT_EQ(rowIds(), (std::vector<long>{0}));
    mProvider.mCalls.clear();
    // The static item takes no step; the other wraps from -1 by 5 to row 1.
    move({5, 7});
    EXPECT_EQ(mProvider.mCalls, (std::vector<std::string>{"size 1", "async 1"}));
}

// A row index is refused where the row ids sent for it would be more than a layout can have, and
// a position at the end of the numbers leaves no room after it for the rows left over.
TEST_F(ContentPlayerTest, RowsAndPositionsAtTheEndsOfTheNumbers) {
    const struct {
        const char* row;
        bool loads;
    } rows[] = {{"2147483647", false}, {"30000000", false}, {"1024", false}, {"1023", true}};
    for (const auto& test : rows) {
        SCOPED_TRACE(test.row);
        std::string items = itemsAt({0});
        items.replace(items.find("mat_index=\"0\""), 13,
                      std::string("mat_index=\"") + test.row + "\"");
        const dorv_Result result = loadItems(items, 3);
        if (test.loads) {
            ASSERT_EQ(result, dorv_OK) << lastError();
            EXPECT_EQ(rowIds().size(), 1024u);
            ASSERT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        } else {
            EXPECT_NE(result, dorv_OK);
            EXPECT_THAT(mLog.texts(), testing::Contains(testing::HasSubstr(
                                          "An XML attribute <mat_index> in node <item>")));
        }
        ASSERT_EQ(DORV_RemoveProvider(mPlayer, "fake"), dorv_OK);
    }
    mRowIds.clear();
    // Two rows for two positions: the one below 0 would go after the largest, which has no next.
    ASSERT_EQ(loadItems(itemsAt({-1, 2147483647}), 2), dorv_OK) << lastError();
    EXPECT_EQ(rowIds(), (std::vector<long>{1, 1}));
}

// An item whose provider is missing holds no other item back: the test whether the content may
// move does not ask it, so that the other items go on working.
TEST_F(ContentPlayerTest, AnItemWithoutProviderLetsACyclicLayoutWrap) {
    std::string items = itemsAt({0}, "", R"(cyclic="1" show_empty="0")");
    items.insert(items.find("</items>"), R"(<item mat_index="1" mesh_list="201" dp_name="absent">)"
                                         R"(<layout geometry_id="201" field_index="0"/></item>)");
    ASSERT_EQ(loadItems(items, 3), dorv_OK);
    move({-1, -1});
    EXPECT_EQ(rowIds(), (std::vector<long>{2, -1}));
}
