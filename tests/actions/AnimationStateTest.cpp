/*
 * Checks how a clip's state keeps its position within the duration and measures its speed from the
 * times passed along with the positions. Setting a position wraps it, while changing it by a
 * distance either wraps or stops at the end, as the caller asks.
 */
#include <gtest/gtest.h>

#include "Actions/dorv_AnimationState.h"

namespace {

constexpr vexo_time_t kTime = 5000;

dorv_AnimationState clipOf(dorv_ClipTime duration) {
    dorv_AnimationState state;
    state.SetDuration(duration);
    return state;
}

// The end is a position of its own and is not folded to 0: 1000 stays 1000, and 2000 shows as
// 1000. Going below the start, -1000 shows as 0. For changes, 900 + 300 stops at 1000 when limited
// and wraps to 200 when cyclic.
TEST(AnimationStateTest, PositionsWrapIntoTheClipAndStopAtItsEnds) {
    const struct {
        dorv_ClipTime set;
        dorv_ClipTime shown;
    } cases[] = {{-250, 750}, {2300, 300}, {1000, 1000}, {0, 0}, {-1000, 0}, {2000, 1000}};
    for (const auto& test : cases) {
        dorv_AnimationState state = clipOf(1000);
        state.SetPosition(kTime, test.set);
        EXPECT_EQ(state.GetPosition(), test.shown) << test.set;
    }
    dorv_AnimationState limited = clipOf(1000);
    limited.SetPosition(kTime, 900);
    limited.ChangePosition(kTime, 300, false);
    EXPECT_EQ(limited.GetPosition(), 1000);
    dorv_AnimationState cyclic = clipOf(1000);
    cyclic.SetPosition(kTime, 900);
    cyclic.ChangePosition(kTime, 300, true);
    EXPECT_EQ(cyclic.GetPosition(), 200);
    cyclic.ChangePosition(kTime, 100, true);
    EXPECT_EQ(cyclic.GetPosition(), 300);
}

TEST(AnimationStateTest, SpeedIsMeasuredOverTheLastTwoTicksThatMovedTheClip) {
    dorv_AnimationState state = clipOf(1000);
    state.SetPosition(900, 100);
    state.SetSpeedCalculation(true);
    state.SetPosition(1000, 130);
    state.SetPosition(1020, 150);
    // 20 ms of clip, from 130 to 150, over 20 ms of time.
    EXPECT_FLOAT_EQ(state.GetSpeed(), 1.0f);
    // A second move at the same time replaces the newest sample instead of adding one, which would
    // leave no time between the two: (160 - 130) / 20 is 1.5.
    state.SetPosition(1020, 160);
    EXPECT_FLOAT_EQ(state.GetSpeed(), 1.5f);
    // A time from before both samples starts the measurement afresh.
    state.SetPosition(10, 0);
    EXPECT_EQ(state.GetSpeed(), 0);
    state.SetSpeedCalculation(false);
    state.SetPosition(2000, 900);
    EXPECT_EQ(state.GetSpeed(), 0);
}

} // namespace
