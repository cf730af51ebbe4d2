/*
 * Drives an animation track with a controller and checks what it contributes at a given world
 * time: whether it takes part, its value, its weight and how long the answer holds. The fixture
 * joins one sequence, one controller and one track, and at() asks the track for all four results
 * at once. The controller turns world time into sequence time, and the linear sequence turns that
 * into a value a tenth as large, so a value shows which sequence time was reached. Further tests
 * cover which component counts a property accepts, a rejected init, blend tracks and duplication.
 */
#include <climits>

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "support/EngineTest.h"

namespace {

constexpr int32_t kForever = VyrnObject3D::kValidForever;

class TrackTest : public EngineTest {
protected:
    // The track keeps pointers to the fixture's sequence and controller, so a test that changes
    // the controller sees the effect at its next call to at().
    TrackTest() {
        // x = sequence time / 10, over 0 .. 10000 ms.
        mSequence.setKeyframe(0, 0, &kZero);
        mSequence.setKeyframe(1, 10000, &kThousand);
        mSequence.setDuration(10000);
        EXPECT_TRUE(mTrack.init(&mSequence, kAnimAlpha));
        mTrack.setController(&mController);
    }

    struct Contribution {
        bool contributes;
        float value;
        float weight;
        int32_t validity;
    };

    // The fields start at -1, which none of these tests expects, so an output that the track
    // leaves alone cannot pass for a real 0.
    Contribution at(int32_t worldTime) {
        Contribution c{false, -1, -1, -1};
        c.contributes = mTrack.getContribution(worldTime, &c.value, c.weight, c.validity);
        return c;
    }

    static constexpr float kZero = 0;
    static constexpr float kThousand = 1000;
    // The sequence and the controller are declared before the track, so the track that points to
    // them is destroyed first.
    VyrnKeyframeSequence mSequence{2, 1, kInterpolateLinear};
    VyrnAnimationController mController;
    VyrnAnimationTrack mTrack;
};

// A controller whose interval was never set counts as active at every time, the extremes of 32
// bits included.
TEST_F(TrackTest, EqualEndsAreAlwaysActive) {
    for (const int32_t time : {0, 1500000000, -7, INT32_MIN, INT32_MAX}) {
        EXPECT_TRUE(at(time).contributes) << time;
    }
}

TEST_F(TrackTest, ActiveIntervalAndValidity) {
    // The start is inside the interval and the end is not: 1999 still contributes and 2000 no
    // longer does.
    mController.setActiveInterval(1000, 2000);
    mController.setPosition(0, 1000);

    const Contribution before = at(950);
    EXPECT_FALSE(before.contributes);
    EXPECT_EQ(before.weight, 0);
    // The answer holds until the interval begins: 1000 - 950 = 50 ms.
    EXPECT_EQ(before.validity, 50);

    const Contribution last = at(1999);
    EXPECT_TRUE(last.contributes);
    // World time 1000 is sequence time 0, so 1999 is 999 and the value 99.9.
    EXPECT_NEAR(last.value, 99.9f, 1e-3);
    EXPECT_LE(last.validity, 1);

    const Contribution after = at(2000);
    EXPECT_FALSE(after.contributes);
    // Once the interval is over, nothing changes any more.
    EXPECT_EQ(after.validity, kForever);
}

TEST_F(TrackTest, AnIntervalMayRunAcrossTheWrap) {
    // The end is the smaller number, yet lies 201 ms after the start: 100 ms up to INT32_MAX, 1
    // over the wrap and 100 more.
    mController.setActiveInterval(INT32_MAX - 100, INT32_MIN + 100);
    mController.setPosition(0, INT32_MAX - 100);
    EXPECT_FALSE(at(INT32_MAX - 101).contributes);
    const Contribution wrapped = at(INT32_MIN + 49);
    EXPECT_TRUE(wrapped.contributes);
    // 100 + 1 + 49 = 150 ms after the start, which gives 15. Plain comparisons with both ends
    // would put this time outside.
    EXPECT_NEAR(wrapped.value, 15, 1e-3);
    EXPECT_EQ(wrapped.validity, 1);
    EXPECT_FALSE(at(INT32_MIN + 100).contributes);
}

TEST_F(TrackTest, SpeedMapsWorldTimeToSequenceTime) {
    // Ties sequence time 2000 to world time 500. Speed 0 then stays at 2000, a value of 200,
    // whatever the world time.
    mController.setPosition(2000, 500);
    mController.setSpeed(0);
    for (const int32_t time : {-100000, 0, 500, 90000}) {
        EXPECT_NEAR(at(time).value, 200, 1e-3) << time;
    }
    mController.setSpeed(-2);
    // 500 ms past the reference at speed -2: 2000 - 1000 = 1000, a value of 100.
    EXPECT_NEAR(at(1000).value, 100, 1e-3);
}

TEST_F(TrackTest, HeavyWeightsOverwhelm) {
    mController.setWeight(40000);
    // The track hands out a far larger weight than was set, enough to drown ordinary ones in a
    // blend, while the controller still reports 40000. A weight of 0.25 passes through unchanged.
    EXPECT_EQ(at(0).weight, 9.2233698e18f);
    EXPECT_EQ(mController.getWeightAsSet(), 40000);
    mController.setWeight(0.25f);
    EXPECT_EQ(at(0).weight, 0.25f);
}

TEST_F(TrackTest, WithoutControllerNothingContributes) {
    mTrack.setController(nullptr);
    const Contribution none = at(5);
    EXPECT_FALSE(none.contributes);
    EXPECT_EQ(none.weight, 0);
    EXPECT_EQ(none.validity, kForever);
}

TEST_F(TrackTest, ComponentCountsThatPropertiesTake) {
    // Rows on both sides of each limit: scale takes 1 or 3 components but not 2, crop 2 or 4 but
    // not 3. The rows with bare numbers are properties that are refused outright.
    struct Case {
        int32_t property;
        uint32_t components;
        bool accepted;
    } cases[] = {
        {kAnimOrientation, 4, true},
        {kAnimOrientation, 3, false},
        {kAnimScale, 1, true},
        {kAnimScale, 3, true},
        {kAnimScale, 2, false},
        {kAnimCrop, 2, true},
        {kAnimCrop, 4, true},
        {kAnimCrop, 3, false},
        {kAnimMorphWeights, 7, true},
        {kAnimSpare282, 26, true},
        {kAnimSpare282, 0, true},
        {kAnimSpare282, 14, false},
        {kAnimSpare280, 6, true},
        {kAnimSpare288, 3, true},
        {289, 1, false},
        {kAnimTransform, 1, false},
        {kAnimActiveAppearance, 1, true},
        {255, 1, false},
        {299, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VyrnAnimationTrack::checkComponentSizeCompatibility(c.property, c.components),
                  c.accepted)
            << c.property << " with " << c.components;
    }
}

TEST_F(TrackTest, AnIncompatibleSequenceLeavesTheTrackAsItWas) {
    VyrnKeyframeSequence vectors(2, 3, kInterpolateLinear);
    // Empties the stored error first, so the code read below can only come from init.
    takeError();
    EXPECT_FALSE(mTrack.init(&vectors, kAnimOrientation));
    EXPECT_EQ(takeError(), kErrIncompatibleTrack);
    EXPECT_EQ(mTrack.getKeyframeSequence(), &mSequence);
    EXPECT_EQ(mTrack.getTargetProperty(), kAnimAlpha);
}

TEST_F(TrackTest, ABlendTrackSamplesOnlyTheFirstSegment) {
    // The valid range covers keyframes 1 and 2, yet a blend track uses 0 and 1. At 50 it gives 5,
    // where the range would hold 10; at 150 it holds 10, where the range would give 255.
    VyrnKeyframeSequence sequence(3, 1, kInterpolateLinear);
    const float values[] = {0, 10, 500};
    sequence.setKeyframe(0, 0, &values[0]);
    sequence.setKeyframe(1, 100, &values[1]);
    sequence.setKeyframe(2, 200, &values[2]);
    sequence.setDuration(200);
    sequence.setValidRange(1, 2);
    VyrnAnimationTrack track(&sequence, kAnimAlpha);
    track.setController(&mController);
    // This flag is what makes the track a blend track.
    track.setDeleteOnRemoval(true);

    float value = -1;
    float weight = 0;
    int32_t validity = 0;
    ASSERT_TRUE(track.getContribution(50, &value, weight, validity));
    EXPECT_NEAR(value, 5, 1e-4);
    ASSERT_TRUE(track.getContribution(150, &value, weight, validity));
    EXPECT_EQ(value, 10);
    // The sequence may serve other tracks too, so sampling must leave its range as it was.
    EXPECT_EQ(sequence.getValidRangeFirst(), 1);
    EXPECT_EQ(sequence.getValidRangeLast(), 2);
}

TEST_F(TrackTest, DuplicateSharesSequenceAndController) {
    mTrack.setDeleteOnRemoval(true);
    std::unique_ptr<VyrnAnimationTrack> copy(
        static_cast<VyrnAnimationTrack*>(mTrack.createDuplicate()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getKeyframeSequence(), &mSequence);
    EXPECT_EQ(copy->getController(), &mController);
    EXPECT_EQ(copy->getTargetProperty(), kAnimAlpha);
    // The copy is an ordinary track even when its source is a blend track.
    EXPECT_FALSE(copy->isDeletedOnRemoval());
}

} // namespace
