/*
 * Runs sequences, parallel groups and pauses inside whole scenes, and checks which calls reach the
 * host, in which order and at which tick. Small helpers build the XML of nested actions, and the
 * fixture notes the tick of each call by its name. Later tests cover what surrounds the
 * containers: elements whose action cannot run, scenes that load or unload each other, and a host
 * that unloads the scene from within a call.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/PlayerTest.h"

namespace {

constexpr int kPanelId = 7;
constexpr int kGo = kGestureCustom + 1;
constexpr int kMove = kGestureCustom + 2;

std::string pause(int ticks) {
    return "<action type=\"pause\" ticks=\"" + std::to_string(ticks) + "\"/>";
}

std::string seq(const std::string& children) {
    return R"(<action type="sequenced">)" + children + "</action>";
}

// With finishWithFirst the group ends as soon as one child ends; otherwise it waits for all of
// them.
std::string par(const std::string& children, bool finishWithFirst = false) {
    return std::string(R"(<action type="parallel" finish_with_first=")") +
           (finishWithFirst ? "1" : "0") + "\">" + children + "</action>";
}

// The position is a frame of the slide clip; a leading "!" matches every frame but that one.
std::string atFrame(const std::string& position) {
    return R"(<condition type="condition_animation" animation="slide.clp" position=")" + position +
           "\"/>";
}

class ContainerTest : public PlayerTest {
protected:
    ContainerTest() {
        addCamera();
        addPanel(kPanelId);
        saveModel();
        saveSlideClip("slide.clp", kPanelId, 2000, 10);
        // A name that is called again overwrites its earlier tick, so a test that compares ticks
        // needs a different name for each event.
        mOnCall = [this](const std::string& call) { mTickOf[call] = mTicks; };
    }

    void loadWith(const std::string& interactions) {
        SceneFile scene;
        scene.interactions = interactions;
        startScene(scene);
    }

    // The count goes up before the tick, so calls made during the tick are noted under its own
    // number. Time spent through tick() or tickUntilIdle() is not counted.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++mTicks;
            tick();
        }
    }

    int mTicks = 0;
    std::map<std::string, int> mTickOf;
};

// The first tick runs up to the pauses: "a" ends at once, the group then starts all its children,
// and "b" and "c" go out while the pauses wait. "d" needs the inner pause of 2, and "e" needs the
// whole group, which its pause of 3 holds open longest.
TEST_F(ContainerTest, NestedContainersCallBackInOrderAndConditionsChooseTheElement) {
    const std::string reaction =
        seq(sendEvent("a") +
            par(pause(3) + sendEvent("b") + seq(sendEvent("c") + pause(2) + sendEvent("d"))) +
            sendEvent("e"));
    loadWith(trigger("CUSTOM1",
                     area(atFrame("0") + reaction) + area(atFrame("!0") + sendEvent("moved"))) +
             trigger("CUSTOM2",
                     area(R"(<action type="set_animation" name="slide.clp" position="12"/>)")));
    send(kGo);
    step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"a", "b", "c"}));
    // The pauses hold the scene and drop input meanwhile.
    EXPECT_EQ(activity(), kActivityBusy);
    // This gesture comes while the scene is busy. Were it kept, "a", "b" and "c" would be heard a
    // second time.
    send(kGo);
    step(8);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"d", "e"}));
    EXPECT_GE(mTickOf["d"] - mTickOf["c"], 2);
    EXPECT_GE(mTickOf["e"] - mTickOf["c"], 3);
    EXPECT_GT(mTickOf["e"], mTickOf["d"]);
    EXPECT_EQ(activity(), kActivityIdle);

    // Once the clip has left frame 0, the second element takes the gesture.
    send(kMove);
    // Frame 12 is 500 ms into the clip. The action has no event flags, so it adds nothing to the
    // calls checked next.
    tickUntilIdle();
    send(kGo);
    step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"moved"});
}

// The pause of 2 ends the group although it is listed second, so "first" means first to finish.
// Waiting for the pause of 50 would bring "z" far too late for the 6 steps.
TEST_F(ContainerTest, FinishWithFirstEndsTheOthersWithTheFirst) {
    loadWith(trigger("CUSTOM1", area(seq(par(pause(50) + pause(2), true) + sendEvent("z")))));
    send(kGo);
    step(6);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"z"});
    EXPECT_LE(mTickOf["z"], 5);
    EXPECT_EQ(activity(), kActivityIdle);
}

// The first child finishes at once and the group is to finish with it, yet "y" and "z" are still
// sent: every child is started before the group ends.
TEST_F(ContainerTest, ContainersOfInstantActionsEndWithinTheirStart) {
    loadWith(
        trigger("CUSTOM1", area(par(sendEvent("x") + seq(sendEvent("y") + sendEvent("z")), true))));
    send(kGo);
    step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(activity(), kActivityIdle);
}

// The first step only starts the pause, and steps 2, 3 and 4 are its three frames. The extra tick
// of 0 ms lies between steps 2 and 3; if it counted, "three" would already come in step 3.
TEST_F(ContainerTest, APauseCountsFramesAndOneOfNoTicksEndsAtOnce) {
    loadWith(trigger("CUSTOM1", area(seq(pause(3) + sendEvent("three")))) +
             trigger("CUSTOM2", area(seq(pause(0) + pause(-4) + sendEvent("none")))));
    send(kMove);
    step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"none"});
    EXPECT_EQ(activity(), kActivityIdle);

    send(kGo);
    step(2);
    // A frame in which the player ticks twice at the same time counts once.
    EXPECT_EQ(DORV_TimeTick(mPlayer, 0), dorv_OK);
    step();
    EXPECT_TRUE(takeCalls().empty());
    // The third frame after the start.
    step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"three"});
}

TEST_F(ContainerTest, AnElementWithAnUnlistenedEventDoesNotReact) {
    // Removes the listener for user events before the scene is loaded, which leaves the first
    // element with an action that cannot run.
    DORV_RegisterUserEvent(mPlayer, nullptr, nullptr);
    loadWith(trigger("CUSTOM1",
                     area(sendEvent("unheard")) +
                         area(R"(<action type="unload_scene" preevent="1" postevent="1"/>)")));
    send(kGo);
    step();
    // The first element's action cannot run, so the second takes the gesture.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 6", "flow 7", "flow 19"}));
    EXPECT_EQ(activity(), kActivityNoScene);
}

TEST_F(ContainerTest, ASoundWithoutAnExtensionIsNotPlayed) {
    loadWith(trigger(
        "CUSTOM1", area(seq(R"(<action type="play_sound" name="click"/>)" + sendEvent("after")))));
    send(kGo);
    step();
    // The failure does not stop the sequence.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"after"});
}

} // namespace

namespace {

// Follows control to the second scene and back. Event 4 comes before the load, but event 5 waits
// until the second scene has been unloaded and the first is ticked again, one step later. CUSTOM2
// means something only to the second scene, so its reaction shows which scene takes the gesture.
TEST_F(ContainerTest, ScenesLoadAndUnloadEachOther) {
    SceneFile second;
    second.onEvent("ONLOAD", sendEvent("second"));
    second.onGesture("CUSTOM2", R"(<action type="unload_scene" preevent="1" postevent="1"/>)");
    saveScene(second, "second.xml");
    loadWith(
        trigger("CUSTOM1", area(R"(<action type="load_scene" name="./second.xml" preevent="1" )"
                                R"(postevent="1"/>)")));
    send(kGo);
    step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 4", "second"}));
    // The event carries the name as written in the action, with its "./".
    EXPECT_EQ(mFlows.at(0).name, "./second.xml");
    // The first scene is not ticked while the second is active, so its action waits.
    step(3);
    EXPECT_TRUE(takeCalls().empty());

    send(kMove);
    step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 6", "flow 7", "flow 19"}));
    step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 5"});
    EXPECT_EQ(mFlows.back().name, "./second.xml");
    EXPECT_EQ(activity(), kActivityIdle);
}

} // namespace

namespace {

// "01" reads as the number one and sends event 6, while "yes" does not and event 7 is missing.
// Event 19 depends on neither flag, since it tells that the scene is gone.
TEST_F(ContainerTest, OnlyAFlagThatReadsAsOneSendsItsEvent) {
    loadWith(
        trigger("CUSTOM1", area(R"(<action type="unload_scene" preevent="01" postevent="yes"/>)")));
    send(kGo);
    step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 6", "flow 19"}));
}

} // namespace

namespace {

// A host that unloads the scene on hearing one event of a sequence hears that the scene is gone,
// and nothing of the sequence after that: neither its next event nor those that follow a pause.
TEST_F(ContainerTest, ASequenceTellsTheHostNothingAfterItsSceneIsUnloaded) {
    // With nothing between the events, the sequence is still inside its start when the scene goes.
    // With the pause, it would have to be resumed by a later tick. The nested sequence checks that
    // a container further on stays silent too.
    for (const std::string& between : {std::string(), pause(2)}) {
        SCOPED_TRACE(between.empty() ? "at once" : "after a pause");
        loadWith(trigger("CUSTOM1", area(seq(sendEvent("first") + between + sendEvent("second") +
                                             seq(sendEvent("third"))))));
        // Replaces the fixture's own callback, so no ticks are noted in this test. The unload
        // happens inside the player's call to the host, while the sequence is still running.
        mOnCall = [this](const std::string& call) {
            if (call == "first") {
                EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
            }
        };
        send(kGo);
        step(4);
        mOnCall = nullptr;
        const std::vector<std::string> calls = takeCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
                  (std::vector<std::string>{"first", "flow 19"}));
        // Only that no scene is active.
        const std::vector<std::string> after(calls.begin() + 2, calls.end());
        // The number of such reports is left open: the list is compared with one of equal length
        // that holds only event 18, so an empty list passes as well.
        EXPECT_EQ(after, std::vector<std::string>(after.size(), "flow 18"));
        // A new player for the next round, so that nothing of the unloaded scene carries over.
        deletePlayer();
        createPlayer();
        mFlows.clear();
    }
}

} // namespace
