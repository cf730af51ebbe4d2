/*
 * Starts every kind of action that lasts over several ticks and checks that, however its run is
 * ended, the scene returns to rest and the host hears a matching end for each reported beginning.
 * A table of actions is crossed with the on_interrupt modes and with ways to end a run; gesture
 * kGo starts the action and kStop triggers its stopper where it has one. The checks rest on two
 * records of the same callbacks, mCalls as text and mFlows with their data, which have to be
 * cleared between rounds. Further tests cover a scene running behind another, the water effect,
 * extreme values and unloading in the middle of a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/PlayerTest.h"

namespace {

constexpr int kPanelId = 7;
// Pairs with the CUSTOM1 trigger in the scenes below, and kStop with CUSTOM2.
constexpr int kGo = kGestureCustom + 1;
constexpr int kStop = kGestureCustom + 2;
// Asks for an event at the beginning and at the end of a run; the balance check counts these.
constexpr const char* kFlags = R"(preevent="1" postevent="1")";

std::string law(const std::string& attributes) {
    return R"(<interpolator type="const_velocity" )" + attributes + "/>";
}

std::string clip(const std::string& type, const std::string& onInterrupt,
                 const std::string& attributes) {
    return "<action type=\"" + type + "\" name=\"slide.clp\" on_interrupt=\"" + onInterrupt +
           "\" " + kFlags + " " + attributes + ">" + law(R"(speed="1")") + "</action>";
}

/// An action that lasts, and what ends it when nothing else does.
struct Lasting {
    // An empty stopper means that the action ends by itself. Where it is set, the run lasts until
    // that second action is sent.
    const char* name;
    std::string (*make)(const std::string& onInterrupt);
    std::string stopper;
    /// Whether every beginning that it reports is matched by an end.
    bool balanced = true;
};

// The anchors span the 2000 ms clip from first to last frame, 48 frames at 24 a second, so the run
// is still going when a test intervenes after 3 ticks.
std::string play(const std::string& mode) {
    return clip("animation", mode, R"(direction="forward" anchors="0;48")");
}

std::string relative(const std::string& mode) {
    return clip("relative_animation", mode, R"(direction="forward" anchors="0;48")");
}

std::string setClip(const std::string& mode) {
    return "<action type=\"set_animation\" name=\"slide.clp\" position=\"40\" on_interrupt=\"" +
           mode + "\" " + kFlags + "/>";
}

// Takes the mode only to fit the table and leaves it out of the XML, as pause, blend and water do
// too.
std::string loop(const std::string&) {
    return std::string(R"(<action type="loop_animation" name="slide.clp" cyclic="1" )") +
           R"(operation="play" )" + kFlags + ">" + law(R"(speed="1")") + "</action>";
}

std::string rotation(const std::string& mode) {
    return "<action type=\"rotation\" geometry_id=\"7\" pivot_y=\"1\" on_interrupt=\"" + mode +
           "\" " + kFlags + ">" + law(R"(speed="0.1" time_limit="1000")") + "</action>";
}

// Carries no event flags, so this action reports neither beginning nor end.
std::string pause(const std::string&) {
    return R"(<action type="pause" ticks="20"/>)";
}

// The colours are 0xFF0000FF and 0xFF00FF00 in decimal.
std::string blend(const std::string&) {
    return std::string(R"(<action type="blend_animation" mesh="7" duration_ms="500" )") +
           R"(color_from="4278190335" color_to="4278255360" toReset="1" )" + kFlags + "/>";
}

std::string water(const std::string&) {
    return std::string(R"(<action type="water_effect" operation="start" )") + kFlags + "/>";
}

// Puts a parallel group inside a sequence, so that an ending has to reach through two containers.
// The mode is handed to the members, not to the containers.
std::string nested(const std::string& mode) {
    return R"(<action type="sequenced"><action type="parallel" finish_with_first="1">)" +
           play(mode) + rotation(mode) + R"(</action>)" + pause(mode) + setClip(mode) + "</action>";
}

// The order matters: the water test picks its entry by index 7. Water is not balanced because a
// second start reports a beginning again without a second run, so two beginnings meet one end.
const Lasting kLasting[] = {
    {"animation", play, ""},
    {"relative_animation", relative, ""},
    {"set_animation", setClip, ""},
    {"loop_animation", loop,
     R"(<action type="loop_animation" name="slide.clp" operation="stop"/>)"},
    {"rotation", rotation, ""},
    {"pause", pause, ""},
    {"blend_animation", blend, ""},
    {"water_effect", water, R"(<action type="water_effect" operation="stop"/>)", false},
    {"containers", nested, ""},
};

enum class Ending { kRestart, kInterrupt, kReleaseAndReload, kDelete };

class LastingActionTest : public PlayerTest {
protected:
    LastingActionTest() {
        addCamera();
        addPanel(kPanelId);
        saveModel();
        saveSlideClip("slide.clp", kPanelId, 2000, 10);
    }

    // The stopper's trigger exists only when there is a stopper. The tick lets the scene settle
    // before the first gesture.
    void loadWith(const Lasting& lasting, const std::string& mode) {
        SceneFile scene;
        scene.onGesture("CUSTOM1", lasting.make(mode));
        if (!lasting.stopper.empty()) {
            scene.onGesture("CUSTOM2", lasting.stopper);
        }
        ASSERT_EQ(load(scene), dorv_OK) << lastError();
        tick();
    }

    /// Every beginning has its end: flow event 2n + 1 as often as 2n.
    void expectBalancedFlows() const {
        // Integer division puts both codes of a pair under one key: 12 and 13 both count for 6,
        // one up and one down. The two scene codes left out report a state and are not a beginning
        // and its end, so they would spoil the sum.
        std::map<int, int> open;
        for (const Flow& flow : mFlows) {
            if (flow.code == kFlowNoActiveScene || flow.code == kFlowSceneRemoved) {
                continue;
            }
            open[flow.code / 2] += flow.code % 2 == 0 ? 1 : -1;
        }
        for (const auto& [pair, count] : open) {
            EXPECT_EQ(count, 0) << "flow events " << 2 * pair << " and " << 2 * pair + 1;
        }
    }

    // Three ticks bring the action into the middle of its run before the ending is applied. Each
    // ending but the deletion then goes through the same checks for rest and balance.
    void run(const Lasting& lasting, const std::string& mode, Ending ending) {
        loadWith(lasting, mode);
        send(kGo);
        tick(3);
        switch (ending) {
            case Ending::kRestart:
                // The same gesture again while the first run is still going.
                send(kGo);
                tick(3);
                break;
            case Ending::kInterrupt:
                // None of these scenes has a trigger for this gesture.
                send(kGestureUnknown);
                tick(3);
                break;
            case Ending::kReleaseAndReload:
                EXPECT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
                tick(2);
                // Loads the same scene from its saved file; nothing of the run before the release
                // may come back with it.
                ASSERT_EQ(loadSaved(), dorv_OK) << lastError();
                tick();
                break;
            // Nothing can be asked of a deleted player, so the checks are skipped. mPlayer is null
            // from here on, which the caller uses to create a new one.
            case Ending::kDelete: deletePlayer(); return;
        }
        // Has to come before the wait: a loop or the water would never become idle by itself.
        if (!lasting.stopper.empty()) {
            send(kStop);
        }
        tickUntilIdle();
        // A blend runs on without keeping the scene busy.
        tick(30);
        EXPECT_EQ(activity(), kActivityIdle);
        if (lasting.balanced) {
            expectBalancedFlows();
        }
        // Nothing is left that keeps the scene busy or moves it.
        tick(5);
        EXPECT_EQ(activity(), kActivityIdle);
        // Drops what was recorded up to here, so that the last three ticks alone have to be
        // silent.
        takeCalls();
        tick(3);
        EXPECT_TRUE(takeCalls().empty());
    }
};

TEST_F(LastingActionTest, EveryWayToEndARunLeavesTheSceneIdle) {
    const struct {
        Ending ending;
        const char* name;
    } endings[] = {{Ending::kRestart, "restart"},
                   {Ending::kInterrupt, "interrupt"},
                   {Ending::kReleaseAndReload, "release and reload"},
                   {Ending::kDelete, "delete"}};
    for (const Lasting& lasting : kLasting) {
        for (const char* mode : {"continue", "finish", "abort", "stop", "ignore"}) {
            for (const auto& ending : endings) {
                SCOPED_TRACE(std::string(lasting.name) + ", on_interrupt " + mode + ", " +
                             ending.name);
                run(lasting, mode, ending.ending);
                if (!mPlayer) {
                    createPlayer();
                }
                // Rounds share one player, so a failure would carry over into the rounds after it.
                // Stopping here leaves the trace of the first one.
                if (testing::Test::HasFailure()) {
                    return;
                }
                // The balance is counted over everything recorded, so events of one round must not
                // reach the next.
                mFlows.clear();
                mCalls.clear();
            }
        }
    }
}

} // namespace

namespace {

class SceneBehindTest : public LastingActionTest {
protected:
    // Leaves the second scene on top while the clip started by the first still runs behind it.
    // second.xml has to be saved before the gesture, as the first scene loads it by name. In the
    // second scene kStop unloads that scene.
    void loadBoth() {
        SceneFile second;
        second.onGesture("CUSTOM2", R"(<action type="unload_scene"/>)");
        saveScene(second, "second.xml");
        SceneFile first;
        first.onGesture("CUSTOM1", R"(<action type="parallel">)" + play("continue") +
                                       R"(<action type="load_scene" name="./second.xml"/>)" +
                                       "</action>");
        ASSERT_EQ(load(first), dorv_OK) << lastError();
        tick();
        send(kGo);
        tick(3);
    }
};

// The first scene's clip keeps it busy while the second is on top; deleting the player then
// must release the first scene's state, not the second's.
TEST_F(SceneBehindTest, ARunInASceneBehindEndsWithThatScene) {
    loadBoth();
    // Idle although the clip is running: the answer is about the scene on top.
    EXPECT_EQ(activity(), kActivityIdle);
    deletePlayer();
    createPlayer();
    mFlows.clear();
    loadBoth();
    send(kStop);
    tick();
    // The unload uncovers the first scene, whose clip has not finished, and so the activity
    // changes.
    EXPECT_EQ(activity(), kActivityResponsive);
    tickUntilIdle();
    expectBalancedFlows();
}

} // namespace

namespace {

TEST_F(LastingActionTest, TheWaterRunsOnceAndAnyWaterActionOfTheSceneStopsIt) {
    // A copy, so that the new stopper does not change the table. This stopper carries the event
    // flags, which makes the stop action itself heard.
    Lasting water = kLasting[7];
    water.stopper = std::string(R"(<action type="water_effect" operation="stop" )") + kFlags + "/>";
    loadWith(water, "");
    // Returns the start field of each recorded flow event and empties the record. std::get throws
    // for an event of another kind, so only effect events may be in it.
    const auto flags = [this]() {
        std::vector<int> starts;
        for (const Flow& flow : mFlows) {
            starts.push_back(std::get<dorv_EffectEventData>(flow.record).start);
        }
        mFlows.clear();
        return starts;
    };
    send(kGo);
    tick();
    send(kGo);
    tick();
    // Both start actions report themselves, but there is one run: the single stop below brings a
    // single flow 14 for the stop action and a single flow 15 for the run.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 14", "flow 14"}));
    EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
    EXPECT_EQ(activity(), kActivityResponsive);

    send(kStop);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 14", "flow 15"}));
    EXPECT_EQ(flags(), (std::vector<int>{0, 0}));
    tick();
    EXPECT_EQ(activity(), kActivityIdle);

    send(kStop);
    tick();
    // With no run left to end, the stop action reports itself and no flow 15 follows.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 14"});
}

} // namespace

namespace {

// Values at and beyond the ends of their types, in every kind of action. The sanitizers watch
// for overflows; the test watches that the ticks go on and the scene comes back to rest.
TEST_F(LastingActionTest, ExtremeValuesNeitherCrashNorHang) {
    const std::string huge = "2147483647";
    // The numbers go past 32 and 64 bit integers and past the float range, where 1e39 is too large
    // and -1e-300 too small. Others sit exactly on a limit, and "nan" is no number at all.
    const std::string actions =
        R"(<action type="animation" name="slide.clp" anchors="2147483647;-5;0;99999999999"
            step="2147483647" cyclic="1" direction="nearest_anchor" on_interrupt="stop">
            <interpolator type="const_acceleration" acceleration_percentage="1e300"
            time_limit="2147483647" revert_direction="-1"/></action>)"
        R"(<action type="animation" name="slide.clp" anchors="0;1" direction="previous">
            <interpolator type="set" time_like_first="1"><interpolator type="deceleration"
            acceleration_percentage="-1e-300"/><interpolator type="const_velocity"
            speed="x1e38"/></interpolator></action>)"
        R"(<action type="set_animation" name="slide.clp" position=")" +
        huge + R"("/><action type="forward_animation" name="slide.clp" durationX=")" + huge +
        R"(" durationY="-2147483648"/><action type="pause" ticks="-2147483648"/>)"
        R"(<action type="rotation" geometry_id="7" pivot_x="1e39" pivot_y="nan">)"
        R"(<interpolator type="acceleration" acceleration_percentage="1e38"/></action>)"
        R"(<action type="blend_animation" mesh="7" duration_ms=")" +
        huge + R"(" color_from="99999999999999999999" color_to="-99999999999" preevent="1"/>)";
    SceneFile scene;
    scene.onGesture("CUSTOM1",
                    R"(<action type="parallel" finish_with_first="1">)" + actions + "</action>");
    scene.interactions += R"(<trigger type="CUSTOM2"><element type="area"><condition
        type="condition_anim_speed" animation="slide.clp" speed="!-1e39-1e39"/><condition
        type="condition_animation" animation="slide.clp" position="!99999999999"/>)" +
                          sendEvent("asked") + "</element></trigger>";
    ASSERT_EQ(load(scene), dorv_OK) << lastError();
    tick();
    dorv_Event drag;
    drag.gesture = kGo;
    // INT32_MIN has no positive counterpart in 32 bits, so even changing its sign would overflow.
    drag.dx = INT32_MIN;
    drag.dy = INT32_MAX;
    // Just below the largest float, about 3.4e38; doubling it gives infinity.
    drag.speed = 3e38f;
    drag.angle = -3e38f;
    send(drag);
    tick(20);
    // The whole reaction started.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 10"});
    send(kStop);
    tick(5);
    tickUntilIdle();
    EXPECT_EQ(activity(), kActivityIdle);
}

} // namespace

namespace {

// The host hears the end of every run that an unload cuts short, each once and before it hears
// that the scene is gone, and nothing of the scene after that, whether it unloads between ticks
// or from inside a callback of the run itself.
TEST_F(LastingActionTest, AnUnloadEndsEveryRunBeforeTheSceneIsGoneAndNothingFollows) {
    for (const Lasting& lasting : kLasting) {
        for (const bool fromCallback : {false, true}) {
            SCOPED_TRACE(std::string(lasting.name) + (fromCallback ? ", from a callback" : ""));
            loadWith(lasting, "continue");
            bool unloaded = false;
            // Runs once however often it is called. The flag is set before the unload because the
            // unload itself reports flow events, which come back here through the callback.
            const auto unload = [this, &unloaded]() {
                if (!std::exchange(unloaded, true)) {
                    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
                }
            };
            if (fromCallback) {
                mOnCall = [&unload](const std::string& call) {
                    // Searching backwards from position 0 matches only a call that begins with
                    // "flow".
                    if (call.rfind("flow", 0) == 0) {
                        unload();
                    }
                };
            }
            send(kGo);
            tick(3);
            // Does nothing if a callback has already unloaded the scene. It is needed for the
            // other half of the rounds, and for an action such as pause that reports no event.
            unload();
            // The callback refers to locals of this round and must not outlive them.
            mOnCall = nullptr;
            tick(3);
            const auto removed = std::find(mCalls.begin(), mCalls.end(), "flow 19");
            // Fatal, as the next step goes one past this position and needs it to exist.
            ASSERT_NE(removed, mCalls.end());
            // Only that no scene is active.
            const std::vector<std::string> after(removed + 1, mCalls.end());
            EXPECT_EQ(after, std::vector<std::string>(after.size(), "flow 18"));
            // One report for each of the three ticks after the unload, or more if the unload came
            // earlier.
            EXPECT_GE(after.size(), 3u);
            const size_t heard = mCalls.size();
            deletePlayer();
            // Deleting the player after the unload reports nothing more: each end has already been
            // heard.
            EXPECT_EQ(mCalls.size(), heard);
            if (lasting.balanced) {
                expectBalancedFlows();
            }
            createPlayer();
            mFlows.clear();
            mCalls.clear();
        }
    }
}

} // namespace
