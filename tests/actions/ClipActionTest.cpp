#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/PlayerTest.h"

namespace {

constexpr int kPanelId = 7;
constexpr int kClipMs = 2000;
/// The slide clip moves the panel this far along x over its whole length.
constexpr float kSlide = 10;
constexpr int kGo = kGestureCustom + 1;
constexpr int kOther = kGestureCustom + 2;
constexpr const char* kFlowOnly = R"(preevent="1" postevent="1")";

std::string interpolator(const std::string& attributes) {
    return "<interpolator type=\"const_velocity\" " + attributes + "/>";
}

/// A play action on the slide clip with anchors at 0, 1000 and 2000 ms.
std::string play(const std::string& attributes, const std::string& law = R"(speed="1")") {
    return R"(<action type="animation" name="slide.clp" anchors="0;24;48" )" + attributes + " " +
           kFlowOnly + ">" + interpolator(law) + "</action>";
}

class ClipActionTest : public PlayerTest {
protected:
    ClipActionTest() {
        addCamera();
        addPanel(kPanelId);
        saveModel();
        saveSlideClip("slide.clp", kPanelId, kClipMs, kSlide);
    }

    /// Loads a scene where CUSTOM1 starts the first action and CUSTOM2 the second.
    void loadWith(const std::string& go, const std::string& other = "") {
        SceneFile scene;
        scene.onGesture("CUSTOM1", go);
        if (!other.empty()) {
            scene.onGesture("CUSTOM2", other);
        }
        startScene(scene);
    }

    /// The clip position that the panel shows.
    double shownPosition() const { return worldPosition(kPanelId)[0] / kSlide * kClipMs; }

    /// Ticks until a new flow event 1, and gives the number of ticks.
    int ticksUntilFinished(int limit = 500) {
        const size_t before = mFlows.size();
        for (int ticks = 1; ticks <= limit; ++ticks) {
            tick();
            if (mFlows.size() > before && mFlows.back().code == kFlowClipFinished) {
                return ticks;
            }
        }
        ADD_FAILURE() << "no flow event 1";
        return limit;
    }

    dorv_ClipEventData clipRecord(size_t index) const {
        return std::get<dorv_ClipEventData>(mFlows.at(index).record);
    }
};

TEST_F(ClipActionTest, ARunGoesFromAnchorToAnchorAndIsReportedATickLater) {
    loadWith(play(R"(direction="forward")"), play(R"(direction="backward")"));
    send(kGo);
    tick();
    ASSERT_EQ(takeCalls(), std::vector<std::string>{"flow 0"});
    EXPECT_EQ(clipRecord(0).duration, kClipMs);
    EXPECT_EQ(clipRecord(0).position, 0);
    EXPECT_EQ(clipRecord(0).distance, 1000);
    EXPECT_EQ(activity(), kActivityBusy);

    // 1000 ms at 1 clip ms per ms: the last move comes in the 50th tick, the report in the 51st.
    tick(49);
    EXPECT_NEAR(shownPosition(), 980, 0.01);
    tick();
    EXPECT_NEAR(shownPosition(), 1000, 0.01);
    EXPECT_TRUE(takeCalls().empty());
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 1"});
    EXPECT_EQ(clipRecord(1).position, 1000);
    EXPECT_EQ(clipRecord(1).distance, 1000);
    EXPECT_EQ(activity(), kActivityIdle);

    // Back again, to the anchor before.
    send(kOther);
    EXPECT_EQ(ticksUntilFinished(), 52);
    EXPECT_NEAR(shownPosition(), 0, 0.01);
    EXPECT_EQ(clipRecord(3).distance, -1000);
    EXPECT_EQ(activity(), kActivityIdle);
}

TEST_F(ClipActionTest, AnchorStepsAndTheNearestAnchor) {
    loadWith(play(R"(direction="forward" step="2")"), play(R"(direction="nearest_anchor")"));
    send(kGo);
    ticksUntilFinished();
    EXPECT_NEAR(shownPosition(), 2000, 0.01);
    EXPECT_EQ(clipRecord(1).distance, 2000);

    // At the end of a clip that is not cyclic there is nowhere further to go.
    send(kGo);
    ticksUntilFinished();
    EXPECT_EQ(clipRecord(3).distance, 0);

    // On an anchor, the nearest goes back.
    send(kOther);
    ticksUntilFinished();
    EXPECT_NEAR(shownPosition(), 1000, 0.01);
    EXPECT_EQ(activity(), kActivityIdle);
}

TEST_F(ClipActionTest, SetAndForwardMoveTheClipInOneStep) {
    loadWith(R"(<action type="set_animation" name="slide.clp" position="12" )" +
                 std::string(kFlowOnly) + "/>",
             R"(<action type="forward_animation" name="slide.clp" durationX="48" )" +
                 std::string(kFlowOnly) + "/>");
    send(kGo);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 0"});
    EXPECT_NEAR(shownPosition(), 500, 0.01);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 1"});
    EXPECT_EQ(clipRecord(1).distance, 500);

    // A drag of a quarter of the display: 2000 ms per width gives 500 ms, in the same tick.
    dorv_Event drag;
    drag.gesture = kOther;
    drag.dx = kDisplaySize / 4;
    send(drag);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 0", "flow 1"}));
    EXPECT_NEAR(shownPosition(), 1000, 0.01);
    EXPECT_EQ(activity(), kActivityIdle);
}

TEST_F(ClipActionTest, ALoopTurnsUntilItsStopAction) {
    const std::string loop =
        R"(<action type="loop_animation" name="slide.clp" cyclic="1" operation="play" )" +
        std::string(kFlowOnly) + ">" + interpolator(R"(speed="1")") + "</action>";
    const std::string stop =
        R"(<action type="loop_animation" name="slide.clp" operation="stop" postevent="1"/>)";
    loadWith(loop, stop);
    send(kGo);
    tick(150);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 0"});
    // Busy, but still taking input.
    EXPECT_EQ(activity(), kActivityResponsive);
    // 149 ticks of 20 ms, wrapped round the 2000 ms clip.
    EXPECT_NEAR(shownPosition(), 2980 - kClipMs, 0.01);

    send(kOther);
    tick();
    const double stoppedAt = shownPosition();
    tickUntilIdle();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 1", "flow 1"}));
    tick(10);
    EXPECT_NEAR(shownPosition(), stoppedAt, 0.01);
}

} // namespace

namespace {

TEST_F(ClipActionTest, EachInterruptModeEndsTheRunItsOwnWay) {
    const struct {
        const char* mode;
        /// Where the clip is left, after 10 ticks of 20 ms from 0 towards 1000.
        double position;
        int distance;
    } cases[] = {
        {"stop", 200, 200},
        {"abort", 0, 0},
        {"finish", 1000, 1000},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.mode);
        mFlows.clear();
        loadWith(play(std::string(R"(direction="forward" on_interrupt=")") + test.mode + "\""));
        EXPECT_EQ(activity(), kActivityIdle);
        send(kGo);
        tick(11);
        // Busy, and new input interrupts the run.
        EXPECT_EQ(activity(), kActivityBusy);
        send(kGestureUnknown);
        tick();
        tick();
        EXPECT_EQ(activity(), kActivityIdle);
        EXPECT_NEAR(shownPosition(), test.position, 0.01);
        ASSERT_EQ(mFlows.size(), 2u);
        EXPECT_EQ(clipRecord(1).distance, test.distance);
        EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    }
}

TEST_F(ClipActionTest, ContinueKeepsRunningThroughNewInput) {
    loadWith(play(R"(direction="forward" on_interrupt="continue")"));
    send(kGo);
    tick(11);
    EXPECT_EQ(activity(), kActivityResponsive);
    send(kGestureUnknown);
    EXPECT_EQ(ticksUntilFinished(), 41);
    EXPECT_NEAR(shownPosition(), 1000, 0.01);
}

} // namespace

namespace {

/// Keyframes that turn an object about z, as quaternions (x, y, z, w).
KeyframeSequenceRecord turnAboutZ(const std::vector<std::pair<int, double>>& timesAndDegrees) {
    KeyframeSequenceRecord sequence;
    sequence.interpolation = KeyframeSequenceRecord::kSlerp;
    for (const auto& [time, degrees] : timesAndDegrees) {
        const double half = degrees * 3.14159265358979323846 / 360;
        sequence.keyframes.push_back(
            {time, {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))}});
    }
    return sequence;
}

TEST_F(ClipActionTest, ARelativeActionDragsItsDependedClipToTheNextKeyframe) {
    for (const auto& [name, keys] : {std::pair<const char*, std::vector<std::pair<int, double>>>{
                                         "spin.clp", {{0, 0}, {1000, 90}, {2000, 180}}},
                                     {"dial.clp", {{0, 0}, {500, 90}, {1000, 180}}}}) {
        ModelFile clip;
        clip.addTrack(kPanelId, AnimationTrackRecord::kOrientation, turnAboutZ(keys));
        mFolder.write(name, clip.bytes());
    }
    const std::string relative =
        R"(<action type="relative_animation" name="spin.clp" depends_on="dial.clp"
            direction="forward" anchors="0;24;48" preevent="1" postevent="1">)" +
        interpolator(R"(speed="1")") + "</action>";
    const std::string where =
        R"(<element type="area"><condition type="condition_animation" animation="dial.clp"
            position="24"/>)" +
        sendEvent("dial at 1000") +
        R"(</element><element type="area"><condition type="condition_animation"
            animation="dial.clp" position="!24"/>)" +
        sendEvent("dial elsewhere") + "</element>";
    SceneFile scene;
    scene.onGesture("CUSTOM1", relative);
    scene.interactions += trigger("CUSTOM2", where);
    ASSERT_EQ(load(scene), dorv_OK) << lastError();
    tick();
    send(kOther);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"dial elsewhere"});

    send(kGo);
    ticksUntilFinished();
    EXPECT_EQ(clipRecord(1).position, 1000);
    takeCalls();
    // At 90 degrees the nearest keyframe of the dial is the one at 500 ms; forward, the next.
    send(kOther);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"dial at 1000"});
}

} // namespace

namespace {

TEST_F(ClipActionTest, AClipThatDoesNotLoadLeavesNothingBehind) {
    loadWith(R"(<action type="animation" name="missing.clp" anchors="0;24" direction="forward">)" +
             interpolator(R"(speed="1")") + "</action>");
    EXPECT_EQ(lastError(),
              "dorv_VYRN_LOADING_CLIP_ERROR: Failure in loading of animation clip "
              "from file name <missing.clp>.");
    send(kGo);
    tick(3);
    EXPECT_TRUE(mFlows.empty());
    EXPECT_EQ(activity(), kActivityIdle);
}

TEST_F(ClipActionTest, StepsStopAtTheLastAnchorOfAClipThatDoesNotWrap) {
    loadWith(R"(<action type="animation" name="slide.clp" anchors="0;24" direction="forward"
                 step="3" postevent="1">)" +
             interpolator(R"(speed="1")") + "</action>");
    send(kGo);
    ticksUntilFinished();
    EXPECT_EQ(std::get<dorv_ClipEventData>(mFlows.back().record).distance, 1000);
    send(kGo);
    ticksUntilFinished();
    EXPECT_EQ(std::get<dorv_ClipEventData>(mFlows.back().record).distance, 0);
    EXPECT_NEAR(shownPosition(), 1000, 0.01);
}

} // namespace
