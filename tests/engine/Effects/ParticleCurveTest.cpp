/*
 * Checks the particle curves at points where the value is easy to work out: inside each segment,
 * at breakpoints, outside the range and on segments of zero length.
 */
#include <gtest/gtest.h>

#include "Effects/VyrnParticleCurve.h"
#include "Effects/VyrnVec3EnvelopeCurve.h"

namespace {

TEST(ParticleCurveTest, RunsStraightThroughItsKeysBetweenTheBreakpoints) {
    VyrnParticleCurve curve;
    curve.keys[1] = curve.keys[2] = 10;
    curve.breakpoints[0] = 0.25f;
    curve.breakpoints[1] = 0.75f;
    const struct {
        // The keys are 0, 10, 10, 0. At 0.125, halfway to the first breakpoint, the value is 5,
        // and inputs below 0 or above 1 take the end keys.
        float x;
        float value;
    } cases[] = {{0.125f, 5}, {0.5f, 10}, {0.875f, 5}, {-3, 0}, {7, 0}, {0.25f, 10}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(curve.getValue(c.x), c.value) << c.x;
    }
    EXPECT_FLOAT_EQ(curve.getPeak(), 10);
}

TEST(ParticleCurveTest, AddsAWobbleOfItsAmplitude) {
    VyrnParticleCurve curve;
    // All keys stay 0, so the result is the wobble alone. Kind 1 starts at its peak like a cosine,
    // and kind 0 peaks after a quarter period like a sine.
    curve.breakpoints[0] = curve.breakpoints[1] = 0.5f;
    curve.frequency = 1;
    curve.amplitude = 2;
    curve.wobbleKind = 1;
    EXPECT_NEAR(curve.getValue(0), 2, 1e-5);
    EXPECT_NEAR(curve.getValue(0.5f), -2, 1e-5);
    curve.wobbleKind = 0;
    EXPECT_NEAR(curve.getValue(0.25f), 2, 1e-5);
    EXPECT_FLOAT_EQ(curve.getPeak(), 2);
}

TEST(ParticleCurveTest, AClosedLastSegmentEndsOnTheLastKey) {
    VyrnParticleCurve curve;
    curve.keys[2] = 4;
    curve.keys[3] = 6;
    curve.breakpoints[0] = 0.5f;
    // The last segment has no length, so x = 1 must give key 3 without dividing by zero.
    curve.breakpoints[1] = 1;
    EXPECT_FLOAT_EQ(curve.getValue(1), 6);
}

TEST(ParticleCurveTest, TheColourEnvelopeBlendsItsFourKeys) {
    VyrnVec3EnvelopeCurve envelope;
    envelope.keys[0] = {0, 0, 0};
    envelope.keys[1] = {1, 0, 0};
    envelope.keys[2] = {0, 1, 0};
    envelope.keys[3] = {0, 0, 1};
    // Each sample lies halfway between two neighbouring keys, which fits breakpoints at 0.2 and
    // 0.8.
    const Vec3 early = envelope.getValue(0.1f);
    const Vec3 middle = envelope.getValue(0.5f);
    const Vec3 late = envelope.getValue(0.9f);
    EXPECT_NEAR(early.x, 0.5f, 1e-6);
    EXPECT_NEAR(middle.x, 0.5f, 1e-6);
    EXPECT_NEAR(middle.y, 0.5f, 1e-6);
    EXPECT_NEAR(late.y, 0.5f, 1e-6);
    EXPECT_NEAR(late.z, 0.5f, 1e-6);
}

} // namespace
