/*
 * Drives a DorvTouchHandler with scripted touch events and compares the gestures it queues, then
 * checks the sums of a FlickTimeWindow directly. Each test resets SteppedClock before its first
 * event, because click, flick and window results all depend on elapsed time. In the table-driven
 * cases feed advances the clock and passes one event on, and drain empties the queue only after
 * the last event, so moves that merge while queued are seen as one gesture. The remaining tests
 * call the handler themselves where a case needs freezing, two-pointer moves or motion events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DorvTouchHandler.h"
#include "FlickTimeWindow.h"
#include "support/SteppedClock.h"

namespace {

using Gesture = DorvTouchHandler::Gesture;
using Kind = DorvTouchHandler::EGesture;

/// One host event: 'D' down, 'M' move, 'U' up of a pointer, after `waitMs` of stillness.
struct Input {
    char what;
    int pointer;
    int x;
    int y;
    // Counts from the previous event: a 'U' with 599 right after a 'D' lifts a touch that is 599
    // ms old.
    int waitMs = 0;
};

struct Expected {
    Kind kind;
    int x, y, dx, dy;
    // Defaults to true because just one case, the two-finger one, ends with the first pointer
    // already up.
    bool first = true;
};

struct Case {
    std::string name;
    std::vector<Input> inputs;
    std::vector<Expected> gestures;
};

void feed(DorvTouchHandler& handler, const Input& input) {
    // The clock moves before the event is sent, so the handler sees the event at the later time.
    SteppedClock::advance(input.waitMs);
    const auto pointer = static_cast<DorvTouchHandler::EPoint>(input.pointer);
    switch (input.what) {
        case 'D': handler.OnTouchDown({input.x, input.y}, pointer); break;
        case 'M': handler.OnTouchMove({input.x, input.y}, pointer); break;
        case 'U': handler.OnTouchUp({input.x, input.y}, pointer); break;
    }
}

// Pops until kNoGesture, which is how the handler says its queue is empty. That last value is not
// part of the result.
std::vector<Gesture> drain(DorvTouchHandler& handler) {
    std::vector<Gesture> gestures;
    for (Gesture g = handler.PopGesture(); g.kind != DorvTouchHandler::kNoGesture;
         g = handler.PopGesture()) {
        gestures.push_back(g);
    }
    return gestures;
}

class TouchHandlerTest : public testing::TestWithParam<Case> {
protected:
    // A fixture is constructed for each case, so no case inherits the time another one used up.
    TouchHandlerTest() { SteppedClock::reset(); }
};

TEST_P(TouchHandlerTest, TurnsTouchesIntoGestures) {
    DorvTouchHandler handler;
    for (const Input& input : GetParam().inputs) {
        feed(handler, input);
    }
    const std::vector<Gesture> gestures = drain(handler);
    // Has to be an ASSERT: the loop below indexes the expected list with the size of the actual
    // one.
    ASSERT_EQ(gestures.size(), GetParam().gestures.size());
    for (size_t i = 0; i < gestures.size(); ++i) {
        const Expected& want = GetParam().gestures[i];
        const Gesture& got = gestures[i];
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        EXPECT_EQ(got.dx, want.dx) << i;
        EXPECT_EQ(got.dy, want.dy) << i;
        EXPECT_EQ(got.first, want.first) << i;
    }
}

constexpr Kind kDrag = DorvTouchHandler::kDrag;
constexpr Kind kEnd = DorvTouchHandler::kEndDrag;
constexpr Kind kClick = DorvTouchHandler::kClick;
constexpr Kind kFlick = DorvTouchHandler::kFlick;

// The limits are tried from both sides: 599 ms is a click and 600 is not, 20 pixels on each axis
// is a tap and 21 is a drag. A merged drag keeps the position before its first move and the total
// distance, so moves to (30, 0) and (45, 5) give 0, 0, 45, 5. An end repeats the delta of the last
// move, while a flick carries the recent sum, 25 + 35 = 60. With two fingers, the first lift
// queues nothing and the last one gives the end.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TouchHandlerTest,
    testing::Values(
        Case{"TapHeld599MsIsAClick",
             {{'D', 0, 10, 10}, {'U', 0, 10, 10, 599}},
             {{kClick, 10, 10, 0, 0}}},
        Case{"TapHeld600MsEndsADrag",
             {{'D', 0, 10, 10}, {'U', 0, 10, 10, 600}},
             {{kEnd, 10, 10, 0, 0}}},
        Case{"TwentyPixelsAreStillATap",
             {{'D', 0, 0, 0}, {'M', 0, 20, -20, 50}, {'U', 0, 20, -20, 50}},
             {{kClick, 20, -20, 0, 0}}},
        Case{"TwentyOnePixelsDrag",
             {{'D', 0, 0, 0}, {'M', 0, 21, 0, 300}, {'U', 0, 21, 0, 300}},
             {{kDrag, 0, 0, 21, 0}, {kEnd, 21, 0, 21, 0}}},
        Case{"MovesBeforeAFrameMergeIntoOneDrag",
             {{'D', 0, 0, 0}, {'M', 0, 30, 0, 10}, {'M', 0, 45, 5, 10}},
             {{kDrag, 0, 0, 45, 5}}},
        Case{"SlowMovesEndADrag",
             {{'D', 0, 0, 0},
              {'M', 0, 10, 0, 100},
              {'M', 0, 20, 0, 100},
              {'M', 0, 30, 0, 100},
              {'U', 0, 30, 0, 10}},
             {{kDrag, 20, 0, 10, 0}, {kEnd, 30, 0, 10, 0}}},
        Case{"FastMovesFlick",
             {{'D', 0, 0, 0}, {'M', 0, 25, 0, 20}, {'M', 0, 60, 0, 20}, {'U', 0, 60, 0, 20}},
             {{kDrag, 0, 0, 60, 0}, {kFlick, 60, 0, 60, 0}}},
        Case{"AnOldFlingIsNoFlick",
             {{'D', 0, 0, 0}, {'M', 0, 60, 0, 20}, {'U', 0, 60, 0, 700}},
             {{kDrag, 0, 0, 60, 0}, {kEnd, 60, 0, 60, 0}}},
        Case{"ALiftElsewhereMovesFirst",
             {{'D', 0, 0, 0}, {'U', 0, 0, 50, 700}},
             {{kDrag, 0, 0, 0, 50}, {kEnd, 0, 50, 0, 50}}},
        Case{"TwoFingersEndWithTheLastLift",
             {{'D', 0, 0, 0},
              {'D', 1, 100, 0, 10},
              {'M', 1, 150, 0, 10},
              {'U', 0, 0, 0, 10},
              {'U', 1, 150, 0, 10}},
             {{DorvTouchHandler::kTwoFingerMove, 0, 0, 0, 0}, {kEnd, 150, 0, 50, 0, false}}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TouchHandler, TwoFingerMovesMeasureTheChangeOfTheirDistance) {
    SteppedClock::reset();
    DorvTouchHandler handler;
    handler.OnTouchDown({0, 0}, DorvTouchHandler::kFirstPoint);
    handler.OnTouchDown({30, 40}, DorvTouchHandler::kSecondPoint);
    handler.OnTouchMove({60, 80}, DorvTouchHandler::kSecondPoint);
    // The distance is 50 at the second touch down, 100 after the first move and 150 after this
    // one. Both changes merge into one gesture, whose value is 150 - 50 = 100.
    handler.OnMultiTouchMove({0, 0}, {90, 120});
    const Gesture pinch = handler.PopGesture();
    EXPECT_EQ(pinch.kind, DorvTouchHandler::kTwoFingerMove);
    EXPECT_TRUE(pinch.first && pinch.second);
    EXPECT_FLOAT_EQ(pinch.value, 100.0f);
    EXPECT_EQ(handler.PopGesture().kind, DorvTouchHandler::kNoGesture);
}

TEST(TouchHandler, WhileFrozenPointersAreFollowedButNothingIsQueued) {
    SteppedClock::reset();
    DorvTouchHandler handler;
    handler.FreezeEvents(true);
    handler.OnTouchDown({0, 0}, DorvTouchHandler::kFirstPoint);
    handler.OnTouchMove({50, 0}, DorvTouchHandler::kFirstPoint);
    handler.OnTouchUp({50, 0}, DorvTouchHandler::kFirstPoint);
    // Motion events are held back by the freeze as well, not just touches.
    handler.OnMotionPanning({3, 4}, DorvTouchHandler::kFirstPoint);
    EXPECT_EQ(handler.PopGesture().kind, DorvTouchHandler::kNoGesture);

    handler.OnTouchDown({0, 0}, DorvTouchHandler::kFirstPoint);
    handler.OnTouchMove({50, 0}, DorvTouchHandler::kFirstPoint);
    // The pointer went to 50 during the freeze, so the next move gives a drag from 50 by 10, not
    // from 0 by 60. Ten pixels alone would still be a tap; the distance covered while frozen
    // counts towards the drag.
    handler.FreezeEvents(false);
    handler.OnTouchMove({60, 0}, DorvTouchHandler::kFirstPoint);
    const Gesture drag = handler.PopGesture();
    EXPECT_EQ(drag.kind, DorvTouchHandler::kDrag);
    EXPECT_EQ(drag.x, 50);
    EXPECT_EQ(drag.dx, 10);
}

TEST(TouchHandler, SessionsAndActivePointers) {
    SteppedClock::reset();
    DorvTouchHandler handler;
    EXPECT_EQ(handler.GetActiveTouch(DorvTouchHandler::kFirstPoint), -1);
    handler.OnTouchDown({0, 0}, DorvTouchHandler::kSecondPoint);
    EXPECT_TRUE(handler.IsNewSessionStarted());
    // Asked for the first pointer while only the second is down, it answers with the second's
    // number. It gives -1 when no pointer is down.
    EXPECT_EQ(handler.GetActiveTouch(DorvTouchHandler::kFirstPoint), 1);
    // This touch comes while another pointer is held, so it joins the running session instead of
    // starting one.
    handler.OnTouchDown({5, 5}, DorvTouchHandler::kFirstPoint);
    EXPECT_FALSE(handler.IsNewSessionStarted());
    // Without arguments the call lifts both pointers at once.
    handler.OnTouchUp();
    EXPECT_EQ(handler.GetActiveTouch(DorvTouchHandler::kSecondPoint), -1);
}

TEST(TouchHandler, PanningTakesDeltas) {
    SteppedClock::reset();
    DorvTouchHandler handler;
    handler.OnMotionPanning({3, 4}, DorvTouchHandler::kFirstPoint);
    // The later panning replaces the queued one: the result is 7, -2, not the sum 10, 2, and the
    // next pop already gives the tilt.
    handler.OnMotionPanning({7, -2}, DorvTouchHandler::kFirstPoint);
    handler.OnMotionTilt(0.5f);
    const Gesture panning = handler.PopGesture();
    EXPECT_EQ(panning.kind, DorvTouchHandler::kMotionPanning);
    EXPECT_EQ(panning.dx, 7);
    EXPECT_EQ(panning.dy, -2);
    const Gesture tilt = handler.PopGesture();
    EXPECT_EQ(tilt.kind, DorvTouchHandler::kMotionTilt);
    EXPECT_FLOAT_EQ(tilt.value, 0.5f);
}

TEST(FlickTimeWindow, KeepsTheLastSlices) {
    SteppedClock::reset();
    FlickTimeWindow window;
    // Five slices of 40 ms make a window of 200 ms. The two adds are 100 ms apart, so both count:
    // 10 + 5 = 15. After another 400 ms both have dropped out.
    window.SetSlicesNumber(5);
    window.SetSliceMS(40);
    window.ZeroFlickTimeWindow();
    window.AddSpaceToFlickTimeWindow(10, -3);
    SteppedClock::advance(100);
    window.AddSpaceToFlickTimeWindow(5, 0);
    EXPECT_EQ(window.GetSpaceOfFlickTimeWindow_X(), 15);
    EXPECT_EQ(window.GetSpaceOfFlickTimeWindow_Y(), -3);
    SteppedClock::advance(400);
    // Adding nothing brings the window up to the present time without changing the distance.
    window.AddSpaceToFlickTimeWindow(0, 0);
    // Starting from -1 shows that the zeros were really written by the call.
    int x = -1;
    int y = -1;
    window.GetSpaceOfFlickTimeWindow(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(FlickTimeWindow, SurvivesAWrappingUptime) {
    // Sixteen milliseconds before 32 bits overflow. The advance of 32 ms leaves a 32-bit count at
    // 0x10, and the first add must still be seen as 32 ms old, so 7 + 1 = 8.
    SteppedClock::setUptime(0xFFFFFFF0u);
    FlickTimeWindow window;
    window.SetSlicesNumber(5);
    window.SetSliceMS(40);
    window.ZeroFlickTimeWindow();
    window.AddSpaceToFlickTimeWindow(7, 0);
    SteppedClock::advance(0x20);
    window.AddSpaceToFlickTimeWindow(1, 0);
    EXPECT_EQ(window.GetSpaceOfFlickTimeWindow_X(), 8);
    // Days later the window is empty, after a bounded roll.
    SteppedClock::advance(86400000);
    window.AddSpaceToFlickTimeWindow(0, 0);
    EXPECT_EQ(window.GetSpaceOfFlickTimeWindow_X(), 0);
    SteppedClock::reset();
}

} // namespace
