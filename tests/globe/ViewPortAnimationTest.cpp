/*
 * Runs DorvAppViewPortAnimation on a stepped clock and checks the rectangles it gives on the way
 * to a target and at its end. A test sets the initial viewport, calls Start with target, duration
 * and law, then sets the time and calls Tick, which brings the current viewport up to that time.
 * Each test releases the shared interpolator factory at its end, so the next one begins with a new
 * instance.
 */
#include <gtest/gtest.h>

#include "Algorithms/dorv_InterpolatorFactory.h"
#include "DorvAppViewPortAnimation.h"
#include "support/SteppedClock.h"

namespace {

constexpr unsigned kDurationMs = 1000;

class ViewPortAnimationTest : public testing::TestWithParam<App_InterpolationType> {
protected:
    ViewPortAnimationTest() { SteppedClock::reset(); }
    // Runs after the test body, when the animations local to it are already destroyed.
    ~ViewPortAnimationTest() override { dorv_InterpolatorFactory::ReleaseInstance(); }

    /// Ticks at `ms` from the start and gives the viewport then.
    vexo_Rect at(DorvAppViewPortAnimation& animation, vexo_time_t ms) {
        // Sets the time instead of advancing it, so that several animations can be sampled at the
        // same moment, one after the other.
        SteppedClock::setUptime(SteppedClock::kStartUptimeMs + ms);
        animation.Tick();
        return animation.GetCurrentViewport();
    }
};

TEST_P(ViewPortAnimationTest, GrowsAndShrinksAlongTheSameLaw) {
    DorvAppViewPortAnimation growing;
    DorvAppViewPortAnimation shrinking;
    growing.SetInitialViewport(0, 0, 100, 50);
    shrinking.SetInitialViewport(0, 0, 400, 50);
    growing.Start({0, 0, 400, 50}, kDurationMs, GetParam());
    shrinking.Start({0, 0, 100, 50}, kDurationMs, GetParam());
    EXPECT_TRUE(growing.IsJustStarted());

    int lastGrown = 100;
    // Stops at 900 ms: the last step, where the animations finish, is checked on its own below.
    for (vexo_time_t ms = 100; ms < kDurationMs; ms += 100) {
        const vexo_Rect grown = at(growing, ms);
        const vexo_Rect shrunk = at(shrinking, ms);
        EXPECT_FALSE(growing.IsJustStarted());
        EXPECT_FALSE(growing.IsFinished()) << ms;
        EXPECT_GE(grown.width, lastGrown) << ms;
        // What one has gained the other has lost, give or take a pixel of rounding. Halfway at
        // constant velocity both are 250 wide: 250 - 100 = 400 - 250.
        EXPECT_NEAR(grown.width - 100, 400 - shrunk.width, 1) << ms;
        EXPECT_EQ(grown.height, 50);
        EXPECT_EQ(shrunk.x, 0);
        lastGrown = grown.width;
    }
    // A width from 0 to 1000 reads as thousandths of the way. The clock goes back to the start
    // first, as the loop has left it at 900 ms and the probe is sampled at 500.
    const vexo_Rect half = [&] {
        DorvAppViewPortAnimation probe;
        probe.SetInitialViewport(0, 0, 0, 0);
        SteppedClock::setUptime(SteppedClock::kStartUptimeMs);
        probe.Start({0, 0, 1000, 0}, kDurationMs, GetParam());
        return at(probe, kDurationMs / 2);
    }();
    // At half the time, acceleration is still behind the midpoint and deceleration already past
    // it.
    switch (GetParam()) {
        case kAppConstVelocity: EXPECT_NEAR(half.width, 500, 2); break;
        case kAppAcceleration: EXPECT_LT(half.width, 450); break;
        case kAppDeceleration: EXPECT_GT(half.width, 550); break;
    }

    EXPECT_EQ(at(growing, kDurationMs).width, 400);
    EXPECT_EQ(at(shrinking, kDurationMs).width, 100);
    EXPECT_TRUE(growing.IsFinished());
    EXPECT_TRUE(shrinking.IsFinished());
    // Once finished, the target has become the initial viewport, from which a following Start sets
    // out.
    EXPECT_EQ(growing.GetInitialViewport().width, 400);
}

INSTANTIATE_TEST_SUITE_P(Laws, ViewPortAnimationTest,
                         testing::Values(kAppConstVelocity, kAppAcceleration, kAppDeceleration));

TEST(ViewPortAnimation, AStartToTheSameRectangleFinishesAtTheFirstTick) {
    SteppedClock::reset();
    DorvAppViewPortAnimation animation;
    animation.SetInitialViewport(5, 6, 70, 80);
    animation.Start({5, 6, 70, 80}, 500, kAppDeceleration);
    // Start alone does not finish an animation, even one with nowhere to go; that takes a Tick.
    EXPECT_FALSE(animation.IsFinished());
    animation.Tick();
    EXPECT_TRUE(animation.IsFinished());
    const vexo_Rect current = animation.GetCurrentViewport();
    EXPECT_EQ(current.x, 5);
    EXPECT_EQ(current.height, 80);
    dorv_InterpolatorFactory::ReleaseInstance();
}

// Kept from before: an animation of no duration is over at its first tick, at its target.
TEST(ViewPortAnimation, AnAnimationOfNoDurationFinishesAtTheFirstTick) {
    SteppedClock::reset();
    DorvAppViewPortAnimation animation;
    animation.SetInitialViewport(0, 0, 100, 50);
    animation.Start({10, 20, 300, 400}, 0, kAppAcceleration);
    // The clock has not moved since Start, so elapsed time and duration are both 0, and the result
    // must still be the exact target.
    animation.Tick();
    EXPECT_TRUE(animation.IsFinished());
    const vexo_Rect current = animation.GetCurrentViewport();
    EXPECT_EQ(current.x, 10);
    EXPECT_EQ(current.y, 20);
    EXPECT_EQ(current.width, 300);
    EXPECT_EQ(current.height, 400);
    dorv_InterpolatorFactory::ReleaseInstance();
}

TEST(ViewPortAnimation, MovesOnlyWhatChangesAndStopsWhenTheDisplayChanges) {
    SteppedClock::reset();
    DorvAppViewPortAnimation animation;
    animation.SetInitialViewport(10, 20, 100, 100);
    animation.Start({-90, 20, 100, 100}, 400, kAppConstVelocity);
    SteppedClock::advance(200);
    animation.Tick();
    // Half of 400 ms covers half of the 100 pixels to the left: 10 - 50 = -40.
    EXPECT_EQ(animation.GetCurrentViewport().x, -40);
    EXPECT_EQ(animation.GetCurrentViewport().y, 20);
    // Setting a viewport in the middle of a run ends the run, so the old target is not pursued on
    // the new display.
    animation.SetInitialViewport(0, 0, 64, 64);
    EXPECT_TRUE(animation.IsFinished());
    EXPECT_FALSE(animation.IsJustStarted());
    // An unknown law starts nothing.
    animation.Start({0, 0, 10, 10}, 400, static_cast<App_InterpolationType>(7));
    EXPECT_TRUE(animation.IsFinished());
    dorv_InterpolatorFactory::ReleaseInstance();
}

} // namespace
