/*
 * Builds small keyframe sequences, samples them at chosen times and compares the values with
 * numbers worked out by hand or by a second formula. makeSequence turns a list of keys into a
 * sequence that the caller owns, and sampleAt reads it into a buffer prefilled with -999, so a
 * component that was not written shows up. Next to the values the tests check the validity that
 * getSample returns, in milliseconds, with kForever once a constant sequence has passed its last
 * keyframe. Each test builds its own sequences, so no state passes from one to the next.
 */
#include <climits>
#include <cmath>

#include "Animation/VyrnKeyframeSequence.h"
#include "Math/VyrnQuat.h"
#include "support/EngineTest.h"

namespace {

constexpr int32_t kForever = VyrnObject3D::kValidForever;

// The first key's value count becomes the component count of the whole sequence, so the keys of
// one list must agree in size.
struct Key {
    int32_t time;
    std::vector<float> values;
};

/// A sequence of one interpolation over the given keyframes, valid over all of them.
VyrnKeyframeSequence* makeSequence(uint32_t interpolation, const std::vector<Key>& keys,
                                   int32_t duration, uint32_t repeat = kRepeatConstant) {
    // Reads the front key, so the list must not be empty; the test of an empty sequence calls the
    // constructor itself. A later key with fewer values would be read past its end, since
    // setKeyframe gets a bare pointer.
    const auto components = static_cast<uint32_t>(keys.front().values.size());
    auto* sequence = new VyrnKeyframeSequence(keys.size(), components, interpolation);
    for (uint32_t i = 0; i < keys.size(); ++i) {
        sequence->setKeyframe(i, keys[i].time, keys[i].values.data());
    }
    sequence->setDuration(duration);
    sequence->setRepeatMode(repeat);
    return sequence;
}

struct Sample {
    std::vector<float> values;
    int32_t validity;
};

// The validity is kept apart from the values because a sample can return one without writing the
// other.
Sample sampleAt(const VyrnKeyframeSequence& sequence, float time) {
    Sample sample{std::vector<float>(sequence.getComponentCount(), -999.0f), 0};
    sample.validity = sequence.getSample(time, sample.values.data());
    return sample;
}

/// A rotation about z, in degrees.
std::vector<float> aboutZ(double degrees) {
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees give pi / 4, so z and w
    // are both about 0.7071.
    const double half = degrees * M_PI / 360;
    return {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
}

/// The Bernstein form, unlike the engine's power form.
double bezier(double s, double p0, double p1, double p2, double p3) {
    const double r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

void expectValues(const std::vector<float>& actual, const std::vector<float>& expected,
                  float tolerance = 1e-4f) {
    // A failed ASSERT leaves this helper, not the test that called it. It keeps the loop from
    // reading past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
    }
}

class KeyframeSequenceTest : public EngineTest {};

TEST_F(KeyframeSequenceTest, EachInterpolationAgreesWithItsFormula) {
    const std::vector<Key> scalars = {{0, {0}}, {1000, {10}}, {3000, {30}}};
    // Spline tangents in constant mode are 0 at both ends; at 1000 the end scale is
    // 2 x 1000 / (1000 + 2000) and the tangent (30 - 0) / 2 x that scale.
    const double splineEnd = 2.0 * 1000 / 3000 * 15;
    // The Hermite curve from 0 to 10 with a start tangent of 0, at s = 0.5. splineEnd is 2 x 1000
    // / 3000 x 15 = 10, so this is 0.25 x 20 + 0.125 x -10 = 3.75, clearly apart from the 5 of a
    // linear blend.
    const double hermiteAtHalf = 0.5 * 0.5 * (3 * 10 - splineEnd) + 0.125 * (-20 + splineEnd);
    struct Case {
        uint32_t interpolation;
        float time;
        float expected;
    } cases[] = {
        {kInterpolateLinear, 500, 5},
        {kInterpolateLinear, 2000, 20},
        {kInterpolateStep, 999, 0},
        {kInterpolateStep, 2999, 10},
        {kInterpolateSpline, 500, static_cast<float>(hermiteAtHalf)},
        // Without tangents the curve eases: 3s^2 - 2s^3 of the rise.
        {kInterpolateCubic, 250, static_cast<float>(10 * (3 * 0.0625 - 2 * 0.015625))},
        {kInterpolateCubic, 500, 5},
    };
    for (const Case& c : cases) {
        std::unique_ptr<VyrnKeyframeSequence> sequence(
            makeSequence(c.interpolation, scalars, 4000));
        const Sample sample = sampleAt(*sequence, c.time);
        EXPECT_NEAR(sample.values[0], c.expected, 1e-4) << c.interpolation << " at " << c.time;
        // The step cases lie 1 ms before the next keyframe (1000 - 999, 3000 - 2999), so a
        // validity of 1 is right for them as well as for the curves, which change all the time.
        EXPECT_EQ(sample.validity, 1);
    }
}

TEST_F(KeyframeSequenceTest, TangentsSpanGapsBeyondTheRangeOf32Bits) {
    // Gaps of 2^31 ms and one less give the tangents of two equal gaps, as 1000 ms ones do.
    for (const uint32_t interpolation : {kInterpolateSpline, kInterpolateSquad}) {
        const bool rotation = interpolation == kInterpolateSquad;
        // Maps 0, 1 and 3 to a scalar or to rotations of 0, 60 and 180 degrees. The two steps
        // differ in size, so the tangent at the middle keyframe depends on how the gaps are
        // weighed.
        const auto value = [rotation](float v) {
            return rotation ? aboutZ(60 * v) : std::vector<float>{v};
        };
        std::unique_ptr<VyrnKeyframeSequence> wide(
            makeSequence(interpolation,
                         {{INT32_MIN, value(0)}, {0, value(1)}, {INT32_MAX, value(3)}}, INT32_MAX));
        std::unique_ptr<VyrnKeyframeSequence> narrow(makeSequence(
            interpolation, {{-1000, value(0)}, {0, value(1)}, {1000, value(3)}}, 1000));
        for (const float s : {0.25f, 0.5f, 0.75f}) {
            // Both times lie at the fraction s of the first segment: for s = 0.25 they are -0.75 x
            // 2^31 and -750. The power of two keeps the large time exact in a float. A gap
            // computed in 32 signed bits would overflow here, as 0 - INT32_MIN does not fit.
            expectValues(sampleAt(*wide, -0x1p31f * (1 - s)).values,
                         sampleAt(*narrow, -1000 * (1 - s)).values);
        }
    }
}

TEST_F(KeyframeSequenceTest, CubicSlopesAreAnglesPerFrame) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(
        makeSequence(kInterpolateCubic, {{0, {0}}, {1000, {10}}}, 1000));
    // 45 degrees over the 24 frames of a second: the first control point rises by 24 / 3.
    const float out = static_cast<float>(M_PI / 4);
    // The first keyframe's other tangent, level with the time axis. No segment lies before
    // keyframe 0, so it has no part in the expected curve.
    const float level = 0;
    sequence->setKeyframeTangents(0, &level, &out);
    for (const float s : {0.25f, 0.5f, 0.75f}) {
        // The control points are 0, 8, 10 and 10: 0 + 24 / 3 = 8 comes from the tangent, and the
        // third equals the end value because keyframe 1 was given no tangents. Halfway this makes
        // 3 + 3.75 + 1.25 = 8.
        EXPECT_NEAR(sampleAt(*sequence, s * 1000).values[0], bezier(s, 0, 8, 10, 10), 1e-3) << s;
    }
}

TEST_F(KeyframeSequenceTest, QuaternionsFollowTheArcsOfTheirFormulas) {
    std::unique_ptr<VyrnKeyframeSequence> slerp(
        makeSequence(kInterpolateSlerp, {{0, aboutZ(0)}, {1000, aboutZ(90)}}, 1000));
    expectValues(sampleAt(*slerp, 500).values, aboutZ(45));

    // 270 degrees lies the long way round from 0: the keyframes are not flipped to the short arc.
    std::unique_ptr<VyrnKeyframeSequence> longArc(
        makeSequence(kInterpolateSlerp, {{0, aboutZ(0)}, {1000, aboutZ(270)}}, 1000));
    // The two quaternions have a negative dot product, cos 135 degrees. Negating one of them would
    // turn the path to the short side and give -45 degrees here instead of 135.
    expectValues(sampleAt(*longArc, 500).values, aboutZ(135));

    // About one axis the squad's inner points lie at -45 and 135 degrees, so a quarter of the way
    // it blends 22.5 and 0 degrees by 2s(1 - s).
    std::unique_ptr<VyrnKeyframeSequence> squad(
        makeSequence(kInterpolateSquad, {{0, aboutZ(0)}, {1000, aboutZ(90)}}, 1000));
    // 2 x 0.25 x 0.75 = 0.375, so the result is 22.5 x 0.625 = 14.0625 degrees, where a plain
    // slerp would give 22.5.
    expectValues(sampleAt(*squad, 250).values, aboutZ(22.5 * (1 - 0.375)));
}

TEST_F(KeyframeSequenceTest, QuaternionKeyframesAreNormalised) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(
        makeSequence(kInterpolateSlerp, {{0, {0, 0, 0, 2}}, {1000, {0, 0, 3, 0}}}, 1000));
    std::vector<float> values(4);
    // Reading the keyframe back shows that the stored values themselves have unit length, not just
    // the samples taken from them.
    sequence->getKeyframe(1, values.data());
    expectValues(values, {0, 0, 1, 0});
}

TEST_F(KeyframeSequenceTest, ConstantModeHoldsTheEnds) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(
        makeSequence(kInterpolateLinear, {{40000, {1}}, {41000, {2}}}, 50000));
    EXPECT_EQ(sampleAt(*sequence, -1).validity, kForever);
    // 500.5 ms before the first keyframe. The validity drops the fraction, since 501 would reach
    // past the keyframe.
    const Sample early = sampleAt(*sequence, 40000 - 500.5f);
    EXPECT_EQ(early.values[0], 1);
    EXPECT_EQ(early.validity, 500);
    // The time of the last keyframe itself already counts as past the end: nothing changes from
    // there on.
    for (const float time : {41000.0f, 1e9f}) {
        const Sample late = sampleAt(*sequence, time);
        EXPECT_EQ(late.values[0], 2);
        EXPECT_EQ(late.validity, kForever);
    }
}

TEST_F(KeyframeSequenceTest, LoopModeWrapsWholeMilliseconds) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(makeSequence(
        kInterpolateLinear, {{100, {0}}, {500, {400}}, {900, {800}}}, 1000, kRepeatLoop));
    // The fraction is dropped before the lookup: 102.9 becomes 102, 2 ms after the keyframe at
    // 100. In the same way 3102.5 becomes 3102 and wraps to 102.
    EXPECT_NEAR(sampleAt(*sequence, 102.9f).values[0], 2, 1e-4);
    EXPECT_NEAR(sampleAt(*sequence, 3102.5f).values[0], 2, 1e-4);
    // Back from the last keyframe over the wrap: 900 -> 1100 takes 200 ms from 800 to 0.
    EXPECT_NEAR(sampleAt(*sequence, 950).values[0], 600, 1e-3);
    // 50 lies in the wrapped segment too, as 1050: 150 of its 200 ms are gone, which leaves a
    // quarter of 800.
    EXPECT_NEAR(sampleAt(*sequence, 50).values[0], 200, 1e-3);
    // A negative multiple of the duration maps to the duration itself.
    EXPECT_NEAR(sampleAt(*sequence, -1000).values[0], 400, 1e-3);
    // Both sample at 1000, halfway through the wrapped segment from 900 to 1100, hence 400.
    EXPECT_NEAR(sampleAt(*sequence, -1000).values[0], sampleAt(*sequence, 1000).values[0], 1e-4);
    const Sample atLast = sampleAt(*sequence, 1900);
    EXPECT_EQ(atLast.values[0], 800);
    // The distance from 900 to the first keyframe of the next round, at 1100: 200 ms.
    EXPECT_EQ(atLast.validity, 100 + 1000 - 900);
}

TEST_F(KeyframeSequenceTest, AWrappedValidRangeRunsOnFromTheLastKeyframeToTheFirst) {
    // Keyframes 2, 3 and then 0 are used, in that order; keyframe 1 is not.
    std::unique_ptr<VyrnKeyframeSequence> sequence(makeSequence(
        kInterpolateLinear, {{800, {80}}, {0, {-1000}}, {200, {20}}, {500, {50}}}, 1000));
    // A first index above the last marks the wrapped range. The used times are then 200, 500 and
    // 800, which rise, so the sequence is valid although its stored order starts with 800 and 0.
    sequence->setValidRange(2, 0);
    EXPECT_TRUE(sequence->isValidKeyframeSequence());
    EXPECT_NEAR(sampleAt(*sequence, 650).values[0], 65, 1e-4);
    EXPECT_NEAR(sampleAt(*sequence, 300).values[0], 30, 1e-4);
    // Constant mode holds the ends of the range, not of the table: 100 comes before the keyframe
    // at 200, and 900 comes after the one at 800. Had keyframe 1 been used, its -1000 would pull
    // the sample at 100 far below 20.
    EXPECT_EQ(sampleAt(*sequence, 100).values[0], 20);
    EXPECT_EQ(sampleAt(*sequence, 900).values[0], 80);
}

TEST_F(KeyframeSequenceTest, ExactKeyframeTimes) {
    std::unique_ptr<VyrnKeyframeSequence> repeated(
        makeSequence(kInterpolateLinear, {{0, {0}}, {500, {1}}, {500, {2}}, {1000, {3}}}, 1000));
    const Sample hit = sampleAt(*repeated, 500);
    // Of two keyframes at the same time the later one wins, and the segment of no length between
    // them must not be divided by.
    EXPECT_EQ(hit.values[0], 2);
    EXPECT_EQ(hit.validity, 0);

    std::unique_ptr<VyrnKeyframeSequence> single(
        makeSequence(kInterpolateLinear, {{0, {5}}, {500, {6}}}, 1000));
    // A range of one keyframe has no segment to blend over, so its value holds before, at and
    // after its time.
    single->setValidRange(1, 1);
    for (const float time : {-100.0f, 500.0f, 2000.0f}) {
        EXPECT_EQ(sampleAt(*single, time).values[0], 6) << time;
    }
}

TEST_F(KeyframeSequenceTest, UnknownInterpolationWritesNothing) {
    // 170 is none of the known interpolations. The sequence can still be built and filled; the
    // sample at 500 falls between two keyframes, where the interpolation has to be chosen, and
    // leaves the buffer at -999 while still returning a validity of 1.
    std::unique_ptr<VyrnKeyframeSequence> sequence(
        makeSequence(170, {{0, {0}}, {1000, {10}}}, 1000));
    const Sample sample = sampleAt(*sequence, 500);
    EXPECT_EQ(sample.values[0], -999);
    EXPECT_EQ(sample.validity, 1);
}

TEST_F(KeyframeSequenceTest, SequencesThatCannotBeSampledWriteNothing) {
    VyrnKeyframeSequence empty(0, 3, kInterpolateLinear);
    // Loop mode makes the empty sequence the harder case, for there is neither a keyframe nor a
    // duration to wrap by.
    empty.setRepeatMode(kRepeatLoop);
    EXPECT_EQ(empty.getLastTime(), 0);
    EXPECT_EQ(sampleAt(empty, 10).values, std::vector<float>(3, -999));
    EXPECT_FALSE(empty.isValidKeyframeSequence());

    // Slerp needs four components.
    std::unique_ptr<VyrnKeyframeSequence> narrow(
        makeSequence(kInterpolateSlerp, {{0, {0, 0, 1}}, {1000, {0, 1, 0}}}, 1000));
    EXPECT_EQ(sampleAt(*narrow, 500).values, std::vector<float>(3, -999));

    // A looping sequence of no duration does not divide by it.
    std::unique_ptr<VyrnKeyframeSequence> timeless(
        makeSequence(kInterpolateLinear, {{0, {4}}, {0, {7}}}, 0, kRepeatLoop));
    // Both keyframes are at 0, and the last one supplies the value.
    EXPECT_EQ(sampleAt(*timeless, 12345).values[0], 7);
}

TEST_F(KeyframeSequenceTest, ValidityTest) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(
        makeSequence(kInterpolateLinear, {{0, {0}}, {600, {1}}, {900, {2}}}, 1000));
    EXPECT_TRUE(sequence->isValidKeyframeSequence());
    // The valid sequence is spoilt in one way at a time: no duration, then a duration of 800 that
    // ends before the last keyframe at 900, then times out of order.
    sequence->setDuration(0);
    EXPECT_FALSE(sequence->isValidKeyframeSequence());
    sequence->setDuration(800);
    EXPECT_FALSE(sequence->isValidKeyframeSequence());
    // Restored first, so that the next failure can come only from the keyframe moved to 500,
    // before its neighbour at 600.
    sequence->setDuration(1000);
    sequence->setKeyframe(2, 500, nullptr);
    EXPECT_FALSE(sequence->isValidKeyframeSequence());
}

TEST_F(KeyframeSequenceTest, DuplicateCarriesTimesValuesAndRange) {
    std::unique_ptr<VyrnKeyframeSequence> sequence(makeSequence(
        kInterpolateLinear, {{0, {0, 1}}, {400, {4, 5}}, {900, {9, 10}}}, 1000, kRepeatLoop));
    sequence->setValidRange(1, 2);
    std::unique_ptr<VyrnKeyframeSequence> copy(
        static_cast<VyrnKeyframeSequence*>(sequence->createDuplicate()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValidRangeFirst(), 1);
    EXPECT_EQ(copy->getValidRangeLast(), 2);
    EXPECT_EQ(copy->getRepeatMode(), kRepeatLoop);
    EXPECT_EQ(copy->getDuration(), 1000);
    // With the range 1 to 2 in a loop, -50 wraps to 950. That time and 950 itself fall between the
    // keyframe at 900 and the next round's at 400, while 450 falls inside the range. A copy that
    // lost its range or loop mode would differ.
    for (const float time : {-50.0f, 450.0f, 950.0f}) {
        EXPECT_EQ(sampleAt(*copy, time).values, sampleAt(*sequence, time).values) << time;
    }
}

} // namespace
