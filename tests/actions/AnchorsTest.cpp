/*
 * Checks how a set of anchors turns a position in a clip into a signed distance to travel, in
 * milliseconds. A place is a position, the clip's duration and whether the clip is cyclic; on a
 * cyclic clip 0 and the duration are the same spot, which is where most of the special cases lie.
 * The tests go from single steps to several steps, free distances and the choice between the two
 * sides of that seam.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "Actions/dorv_Anchors.h"
#include "Actions/dorv_BaseAnimationAction.h"

namespace {

// This is 48 frames at 24 a second, so an anchor at frame 48 lies exactly on the clip's end.
constexpr dorv_ClipTime kDuration = 2000;

/// Anchors at the given frames, at 24 frames a second.
dorv_Anchors anchorsAt(std::initializer_list<long> frames) {
    dorv_Anchors anchors;
    for (const long frame : frames) {
        anchors.AddAnchor_frame(frame);
    }
    return anchors;
}

// The frames are added out of order on purpose. From 500 the next anchor is 1000 at index 1; had
// the order of adding been kept, frame 24 would have index 2.
TEST(AnchorsTest, FramesAreKeptAscendingInMilliseconds) {
    const dorv_Anchors anchors = anchorsAt({48, 0, 24});
    for (const dorv_ClipTime position : {0, 1000, 2000}) {
        EXPECT_TRUE(anchors.IsAtAnchor(position)) << position;
    }
    EXPECT_FALSE(anchors.IsAtAnchor(999));
    vexo_uint32 index = 7;
    EXPECT_EQ(anchors.GetDurationToNextAnchor(index, {500, kDuration, false}, 1), 500);
    EXPECT_EQ(index, 1u);
}

// Direction 1 looks forward, -1 back and 0 for the nearest anchor either way. From 1400 the
// nearest is 1000, at -400, since 2000 is 600 away.
TEST(AnchorsTest, TheNextAnchorInEachDirection) {
    const dorv_Anchors anchors = anchorsAt({0, 24, 48});
    const struct {
        dorv_ClipTime position;
        bool cyclic;
        dorv_ClipTime direction;
        dorv_ClipTime distance;
        vexo_uint32 index;
    } cases[] = {
        {1000, false, 1, 1000, 2},
        // The end of a clip that does not wrap has nothing beyond it.
        {2000, false, 1, 0, 9},
        // On a cyclic clip the end is the start.
        {2000, true, 1, 1000, 1},
        {0, false, -1, 0, 9},
        {0, true, -1, -1000, 1},
        {1400, false, 0, -400, 1},
        {1600, false, 0, 400, 2},
        {1000, false, 0, 0, 1},
    };
    for (const auto& test : cases) {
        // No anchor has index 9, so the rows that expect 9 check that the index is left untouched
        // when there is nowhere to go.
        vexo_uint32 index = 9;
        EXPECT_EQ(anchors.GetDurationToNextAnchor(index, {test.position, kDuration, test.cyclic},
                                                  test.direction),
                  test.distance)
            << test.position << " " << test.cyclic << " " << test.direction;
        EXPECT_EQ(index, test.index) << test.position << " " << test.direction;
    }
}

// From 1900 the anchor at 0 is 100 ahead when the clip wraps, closer than the one at 1000. Without
// wrapping it is 1900 back, so 1000 wins at -900.
TEST(AnchorsTest, TheNearestAnchorOfACyclicClipMayLieAcrossTheSeam) {
    const dorv_Anchors anchors = anchorsAt({0, 24});
    vexo_uint32 index = 9;
    EXPECT_EQ(anchors.GetDurationToNextAnchor(index, {1900, kDuration, true}, 0), 100);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(anchors.GetDurationToNextAnchor(index, {1900, kDuration, false}, 0), -900);
    EXPECT_EQ(index, 1u);
}

TEST(AnchorsTest, StepsAndFreeDistancesEndOnAnchors) {
    const dorv_Anchors anchors = anchorsAt({0, 24, 48});
    const dorv_Anchors::Place end{2000, kDuration, false};
    const dorv_Anchors::Place start{0, kDuration, false};
    EXPECT_EQ(anchors.GetDurationByAnchorsDelta(end, -2), -2000);
    // Steps past the last anchor of a clip that does not wrap stop there.
    EXPECT_EQ(anchors.GetDurationByAnchorsDelta(start, 5), 2000);
    // The anchors at 0 and 2000 count as one stop here: the three steps go to 1000, to the seam
    // and to 1000 again, 1000 ms each. Counted apart, they would use up a step without moving.
    EXPECT_EQ(anchors.GetDurationByAnchorsDelta({2000, kDuration, true}, 3), 3000);

    // A free distance is changed to end on the anchor nearest its target: 1300 is closer to 1000,
    // 1700 to 2000. A motion too small to leave its anchor still goes on to the next one in its
    // direction, while 0 stays put.
    EXPECT_EQ(anchors.GetAccurateDuration(start, 1300), 1000);
    EXPECT_EQ(anchors.GetAccurateDuration(start, 1700), 2000);
    // A motion of a fraction of a millisecond counts as one, and goes on to the next anchor.
    EXPECT_EQ(anchors.GetAccurateDuration(start, dorv_ToWholeDistance(0.4)), 1000);
    EXPECT_EQ(anchors.GetAccurateDuration({1000, kDuration, false}, -dorv_ClipTime{1}), -1000);
    EXPECT_EQ(anchors.GetAccurateDuration(start, 0), 0);
}

// The seam may be called 0 or 2000, and the side that holds an anchor is chosen. With anchors on
// both sides, or on a clip that does not wrap, the position stays as it is.
TEST(AnchorsTest, ARunOnTheSeamOfACyclicClipEndsOnTheAnchorThatExists) {
    EXPECT_EQ(anchorsAt({0, 24}).ChooseSideOfSeam({2000, kDuration, true}), 0);
    EXPECT_EQ(anchorsAt({24, 48}).ChooseSideOfSeam({0, kDuration, true}), 2000);
    EXPECT_EQ(anchorsAt({0, 48}).ChooseSideOfSeam({2000, kDuration, true}), 2000);
    EXPECT_EQ(anchorsAt({0, 24}).ChooseSideOfSeam({2000, kDuration, false}), 2000);
}

} // namespace
