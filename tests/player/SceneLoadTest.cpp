#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/PlayerTest.h"

namespace {

constexpr int kPanelId = 7;

SceneFile with(std::string SceneFile::*field, const std::string& value) {
    SceneFile scene;
    scene.*field = value;
    return scene;
}

class SceneLoadTest : public PlayerTest {
protected:
    SceneLoadTest() {
        addCamera();
        addPanel(kPanelId, {1, 2, 0});
        saveModel();
    }

    SceneFile loadingScene(const std::string& name) {
        SceneFile scene;
        scene.onEvent("ONLOAD", sendEvent("load", name));
        scene.onEvent("ONRESUME", sendEvent("resume", name));
        scene.onEvent("ONUNLOAD", sendEvent("unload", name));
        return scene;
    }

    dorv_Result preload(const std::string& name) {
        return DORV_PreloadScene(mPlayer, mFolder.path(name).c_str(), mFolder.path().c_str());
    }
};

TEST_F(SceneLoadTest, LoadRunsTheOnloadTriggerAndTicks) {
    ASSERT_EQ(load(loadingScene("a")), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=a"});
    EXPECT_EQ(activity(), kActivityIdle);
    tick(3);
    EXPECT_TRUE(takeCalls().empty());
    const Float3 position = worldPosition(kPanelId);
    EXPECT_FLOAT_EQ(position[0], 1);
    EXPECT_FLOAT_EQ(position[1], 2);
}

TEST_F(SceneLoadTest, TheHostTurnsObjects) {
    ASSERT_EQ(load(SceneFile()), dorv_OK);
    const auto near = [](const Float16& actual, const Float16& expected) {
        for (size_t i = 0; i < actual.size(); ++i) {
            if (std::abs(actual[i] - expected[i]) > 1e-5f) {
                return testing::AssertionFailure() << "element " << i << " is " << actual[i];
            }
        }
        return testing::AssertionSuccess();
    };
    ASSERT_EQ(DORV_SetRotationObject3D(mPlayer, kPanelId, 90, 0, 0, 1), dorv_OK);
    EXPECT_TRUE(near(worldTransform(kPanelId), {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1}));
    ASSERT_EQ(DORV_RotateObject3D(mPlayer, kPanelId, 45, 0, 0, 1), dorv_OK);
    ASSERT_EQ(DORV_RotateObject3D(mPlayer, kPanelId, 45, 0, 0, 1), dorv_OK);
    EXPECT_TRUE(near(worldTransform(kPanelId), {-1, 0, 0, 1, 0, -1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1}));
    ASSERT_EQ(DORV_SetRotationObject3D(mPlayer, kPanelId, 0, 0, 0, 1), dorv_OK);
    EXPECT_TRUE(near(worldTransform(kPanelId), {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 0, 0, 0, 0, 1}));
    for (const dorv_Result result : {DORV_SetRotationObject3D(mPlayer, 55, 90, 0, 0, 1),
                                     DORV_RotateObject3D(mPlayer, 55, 90, 0, 0, 1)}) {
        EXPECT_EQ(result, dorv_OBJECT_NOT_FOUND);
    }
    // An appearance has a user id too, but is no node.
    float matrix[16] = {};
    EXPECT_EQ(DORV_GetObjectWorldTransform(mPlayer, kPanelId + kAppearanceIdOffset, matrix),
              dorv_OBJECT_NOT_FOUND);
}

TEST_F(SceneLoadTest, WithoutAnActiveSceneEveryTickReportsIt) {
    dorv_Event click;
    click.gesture = kGestureClick;
    EXPECT_EQ(DORV_HandleEvent(mPlayer, click), dorv_OK);
    tick(2);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 18", "flow 18"}));
    EXPECT_EQ(activity(), kActivityNoScene);
}

TEST_F(SceneLoadTest, UnloadingResumesTheSceneBehindAndReportsTheRemoval) {
    saveScene(loadingScene("first"), "first.xml");
    saveScene(loadingScene("second"), "second.xml");
    ASSERT_EQ(loadSaved("first.xml"), dorv_OK);
    ASSERT_EQ(loadSaved("second.xml"), dorv_OK);
    takeCalls();
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"resume=first", "flow 19"}));
    EXPECT_EQ(mFlows.back().name, "second.xml");
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 19"});
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_SCENE_NOT_FOUND);
    EXPECT_TRUE(mLog.contains("Unloading of scene <> failed"));
}

TEST_F(SceneLoadTest, TheSameFileLoadedTwiceMakesTwoScenes) {
    saveScene(loadingScene("x"));
    ASSERT_EQ(loadSaved(), dorv_OK);
    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"load=x", "load=x"}));
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"resume=x", "flow 19"}));
    EXPECT_EQ(activity(), kActivityIdle);
}

TEST_F(SceneLoadTest, ReleasedScenesComeBackWithoutReadingTheirFileAgain) {
    saveScene(loadingScene("kept"));
    ASSERT_EQ(loadSaved(), dorv_OK);
    takeCalls();
    EXPECT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 19"});
    EXPECT_EQ(activity(), kActivityNoScene);

    // Only the released scene object can still load.
    mFolder.write("scene.xml", "broken");
    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=kept"});
    tick();
    EXPECT_FLOAT_EQ(worldPosition(kPanelId)[0], 1);
}

TEST_F(SceneLoadTest, InputLeftForAReleasedSceneDoesNotReachItWhenItComesBack) {
    SceneFile scene = loadingScene("s");
    scene.onGesture("CLICK", sendEvent("clicked"));
    ASSERT_EQ(load(scene), dorv_OK);
    send(kGestureClick);
    EXPECT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
    ASSERT_EQ(loadSaved(), dorv_OK);
    takeCalls();
    tick(2);
    EXPECT_TRUE(takeCalls().empty());
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"clicked"});
}

TEST_F(SceneLoadTest, APreloadedSceneIsTakenByItsPath) {
    mFolder.write("scene.xml", loadingScene("early").xml());
    ASSERT_EQ(preload("scene.xml"), dorv_OK);
    mFolder.write("scene.xml", loadingScene("late").xml());
    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=early"});
}

TEST_F(SceneLoadTest, AMissingImageBudgetTakesThreeQuartersOfTheMainOne) {
    ASSERT_EQ(load(SceneFile()), dorv_OK);
    EXPECT_TRUE(
        mLog.contains("The image memory ('image_mem_usage' attribute) is not defined or "
                      "defined as '0'. Main memory usage changed to 100 KB, image memory "
                      "usage changed to 300 KB"));
}

TEST_F(SceneLoadTest, FaultyTriggersAreLeftOutAndTheOthersStillRun) {
    SceneFile scene;
    scene.onEvent("ONLATER", sendEvent("never"));
    scene.onEvent("ONLOAD", "<action type=\"no_such_action\"/>");
    scene.onEvent("ONLOAD", "");
    scene.onEvent("ONLOAD", sendEvent("loaded"));
    scene.onGesture("unknown", sendEvent("never"));
    scene.onGesture("CLICK", "<action type=\"no_such_action\"/>");
    ASSERT_EQ(load(scene), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"loaded"});
    for (const char* text :
         {"The value <ONLATER> of XML attribute <type> in node <trigger> is not of type <Event>.",
          "The value <no_such_action> of XML attribute <type> in node <action> is not of type "
          "<Action>.",
          "The XML node <action> in parent node <trigger> not found.",
          "The value <unknown> of XML attribute <type> in node <trigger> is not of type "
          "<Gesture>.",
          "dorv_ELEMENT_HAS_NO_ACTION: The element <area> has no valid actions."}) {
        EXPECT_TRUE(mLog.contains(text)) << text;
    }
}

TEST_F(SceneLoadTest, AnEventThatNoElementTakesMakesWayForTheNextInTheSameTick) {
    SceneFile scene;
    scene.interactions = R"(<trigger type="CUSTOM4"><element type="3d" id_list="7">)" +
                         sendEvent("panel") + "</element></trigger>";
    scene.onGesture("CLICK", sendEvent("clicked"));
    // A sound without an extension cannot start, and the element after it never hears the event.
    scene.onGesture("CUSTOM1", R"(<action type="play_sound" name="beep"/>)");
    scene.onGesture("CUSTOM1", sendEvent("never"));
    scene.onGesture("CUSTOM2", sendEvent("second"));
    ASSERT_EQ(load(scene), dorv_OK);
    takeCalls();

    send(kGestureCustom + 3);
    send(kGestureCustom + 4, 0, 0);
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"clicked"});

    send(kGestureCustom + 1);
    send(kGestureCustom + 2);
    tick();
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(mLog.contains("Reaction to event <CUSTOM1> failed."));
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"second"});
    tick();
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SceneLoadTest, LinkedTriggerFilesAreReadInstead) {
    mFolder.write("triggers.xml", "<triggers><trigger type=\"ONLOAD\">" + sendEvent("linked") +
                                      "</trigger></triggers>");
    mFolder.write("wrong.xml",
                  "<other><trigger type=\"ONLOAD\">" + sendEvent("wrong") + "</trigger></other>");
    SceneFile linked;
    linked.onEvent("ONLOAD", sendEvent("inline"));
    std::string xml = linked.xml();
    xml.replace(xml.find("<triggers>"), 10, "<triggers link=\"./triggers.xml\">");
    mFolder.write("linked.xml", xml);
    ASSERT_EQ(loadSaved("linked.xml"), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"linked"});

    xml.replace(xml.find("./triggers.xml"), 14, "./wrong.xml");
    mFolder.write("wrong_root.xml", xml);
    ASSERT_EQ(loadSaved("wrong_root.xml"), dorv_OK);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(SceneLoadTest, TwoPlayersKeepTheirScenesApart) {
    SceneFile scene = loadingScene("a");
    scene.onGesture("CLICK", sendEvent("clicked"));
    ASSERT_EQ(load(scene), dorv_OK);
    takeCalls();

    std::vector<std::string> otherCalls;
    void* other = DORV_New(nullptr);
    const auto note = [](void* user, const char* name, void*) {
        static_cast<std::vector<std::string>*>(user)->push_back(name);
    };
    DORV_RegisterUserEvent(other, note, &otherCalls);
    ASSERT_EQ(DORV_Initialize(other), dorv_OK);
    const std::string folder = mFolder.path();
    ASSERT_EQ(
        DORV_LoadScene(other, mFolder.path("scene.xml").c_str(), folder.c_str(), folder.c_str()),
        dorv_OK);
    EXPECT_EQ(otherCalls, std::vector<std::string>{"load"});
    EXPECT_TRUE(takeCalls().empty());

    // A click for the second player reaches only its scene.
    dorv_Event click;
    click.gesture = kGestureClick;
    EXPECT_EQ(DORV_HandleEvent(other, click), dorv_OK);
    tick();
    EXPECT_EQ(DORV_TimeTick(other, 0), dorv_OK);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(otherCalls, (std::vector<std::string>{"load", "clicked"}));

    EXPECT_EQ(DORV_Delete(other), dorv_OK);
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"clicked"});
    EXPECT_FLOAT_EQ(worldPosition(kPanelId)[0], 1);
}

TEST_F(SceneLoadTest, ASceneThatLoadsItselfWhileLoadingIsRefused) {
    SceneFile scene;
    scene.onEvent("ONLOAD", R"(<action type="load_scene" name="./scene.xml"/>)");
    ASSERT_EQ(load(scene), dorv_OK);
    EXPECT_TRUE(mLog.contains("Reaction to event <ONLOAD> failed."));
    EXPECT_EQ(activity(), kActivityIdle);
    tick();
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_SCENE_NOT_FOUND);
}

TEST_F(SceneLoadTest, AGestureLoadsAnotherSceneInTheMiddleOfATick) {
    saveScene(loadingScene("inner"), "inner.xml");
    SceneFile outer = loadingScene("outer");
    outer.onGesture("CLICK", R"(<action type="load_scene" name="./inner.xml" preevent="1"
        postevent="1"/>)");
    ASSERT_EQ(load(outer), dorv_OK);
    takeCalls();
    send(kGestureClick);
    tick(3);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 4", "load=inner"}));
    EXPECT_EQ(mFlows.front().name, "./inner.xml");
    const Float3 position = worldPosition(kPanelId);
    EXPECT_FLOAT_EQ(position[0], 1);
    // The action ends in the scene that started it, once that one ticks again.
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"resume=outer", "flow 19"}));
    tick(2);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 5"});
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
}

TEST_F(SceneLoadTest, TheHostMayUnloadOrReleaseFromInsideACallback) {
    SceneFile scene = loadingScene("s");
    scene.onGesture("CLICK", sendEvent("unload"));
    scene.onGesture("CUSTOM1", sendEvent("release"));
    ASSERT_EQ(load(scene), dorv_OK);
    ASSERT_EQ(load(scene, "other.xml"), dorv_OK);
    mOnCall = [&](const std::string& call) {
        if (call == "unload") {
            EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        } else if (call == "release") {
            EXPECT_EQ(DORV_ReleaseResources(mPlayer), dorv_OK);
        }
    };
    takeCalls();
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"unload", "resume=s", "flow 19"}));
    EXPECT_EQ(activity(), kActivityIdle);

    send(kGestureCustom + 1);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"release", "flow 19"}));
    EXPECT_EQ(activity(), kActivityNoScene);
    mOnCall = nullptr;
    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=s"});
}

TEST_F(SceneLoadTest, ACallbackCanNeitherDeleteNorTickItsOwnPlayer) {
    SceneFile scene = loadingScene("s");
    scene.onGesture("CLICK", sendEvent("clicked"));
    int refusals = 0;
    mOnCall = [&](const std::string&) {
        EXPECT_EQ(DORV_TimeTick(mPlayer, 0), dorv_ERROR);
        EXPECT_EQ(DORV_Delete(mPlayer), dorv_ERROR);
        ++refusals;
    };
    // From a tick without a scene, a load, a tick of the scene and a removal.
    tick();
    ASSERT_EQ(load(scene), dorv_OK);
    send(kGestureClick);
    tick();
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 18", "load=s", "clicked", "flow 19"}));
    EXPECT_EQ(refusals, 4);
    EXPECT_TRUE(mLog.contains("DORV_TimeTick refused"));
    EXPECT_TRUE(mLog.contains("DORV_Delete refused"));

    // A provider is called back too.
    dorv_DataProvider provider{};
    provider.Init = [](void* player) { return DORV_Delete(player) == dorv_ERROR ? dorv_OK : 0; };
    provider.Release = [](void* player) { EXPECT_EQ(DORV_Delete(player), dorv_ERROR); };
    provider.GetID = [](void*) { return "p"; };
    provider.user = mPlayer;
    EXPECT_EQ(DORV_AddProvider(mPlayer, &provider), dorv_OK);
    EXPECT_EQ(DORV_RemoveProvider(mPlayer, "p"), dorv_OK) << "the provider's Init was refused";
    // This one is released while the player is being deleted.
    provider.Init = [](void*) { return dorv_OK; };
    EXPECT_EQ(DORV_AddProvider(mPlayer, &provider), dorv_OK);

    mOnCall = nullptr;
    ASSERT_EQ(loadSaved(), dorv_OK);
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"load=s", "clicked"}));
    deletePlayer();
}

TEST_F(SceneLoadTest, APlayerMadeInsideAnothersCallbackOutlivesItsScene) {
    saveScene(SceneFile().onGesture("CLICK", sendEvent("b-click")), "b.xml");
    std::vector<std::string> otherCalls;
    void* other = nullptr;
    mOnCall = [&](const std::string& call) {
        if (call != "load=a") {
            return;
        }
        other = DORV_New(nullptr);
        DORV_RegisterUserEvent(
            other,
            [](void* user, const char* name, void*) {
                static_cast<std::vector<std::string>*>(user)->push_back(name);
            },
            &otherCalls);
        ASSERT_EQ(DORV_Initialize(other), dorv_OK);
        const std::string folder = mFolder.path();
        ASSERT_EQ(
            DORV_LoadScene(other, mFolder.path("b.xml").c_str(), folder.c_str(), folder.c_str()),
            dorv_OK);
    };
    ASSERT_EQ(load(loadingScene("a")), dorv_OK);
    mOnCall = nullptr;
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);

    dorv_Event click;
    click.gesture = kGestureClick;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(DORV_HandleEvent(other, click), dorv_OK);
        EXPECT_EQ(DORV_TimeTick(other, 0), dorv_OK);
    }
    EXPECT_EQ(otherCalls, (std::vector<std::string>{"b-click", "b-click"}));
    EXPECT_EQ(DORV_Delete(other), dorv_OK);
}

TEST_F(SceneLoadTest, ABusySceneDropsInputAndIsUnloadedOnceIdle) {
    SceneFile scene;
    scene.onEvent("ONLOAD", R"(<action type="pause" ticks="3"/>)");
    // The unloading trigger asks for the unloading again, which is ignored.
    scene.onEvent("ONUNLOAD", R"(<action type="unload_scene"/>)");
    scene.onGesture("CLICK", sendEvent("clicked"));
    scene.onGesture("CUSTOM2", R"(<action type="unload_scene"/>)");
    ASSERT_EQ(load(scene), dorv_OK);
    EXPECT_EQ(activity(), kActivityBusy);
    send(kGestureClick);
    tick();
    EXPECT_EQ(activity(), kActivityBusy);
    // Had the click been kept, it would be handled as soon as the scene is idle.
    tickUntilIdle();
    tick();
    EXPECT_TRUE(takeCalls().empty());
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"clicked"});

    send(kGestureCustom + 2);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 19"});
    EXPECT_EQ(activity(), kActivityNoScene);
}

TEST_F(SceneLoadTest, ADynamicCameraIsMadeWithTheGivenId) {
    SceneFile scene;
    scene.camera = R"(main_camera_type="dynamic_camera" main_camera_id="70" near_plane="x")";
    ASSERT_EQ(load(scene), dorv_OK);
    float fovy = 0;
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_FLOAT_EQ(fovy, 1);
    EXPECT_EQ(worldPosition(70), (Float3{0, 0, 0}));
    EXPECT_EQ(DORV_SetCameraFOVY(mPlayer, 30), dorv_OK);
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_FLOAT_EQ(fovy, 30);
}

TEST_F(SceneLoadTest, ExtremeNumbersLoadOrFailCleanly) {
    const struct {
        const char* camera;
        const char* memory;
        dorv_Result result;
    } cases[] = {
        {R"(main_camera_type="dynamic_camera" main_camera_id="99999999999999" near_plane="1e999"
            far_plane="-5")",
         R"(mem_usage="400")", dorv_OK},
        {R"(main_camera_type="dynamic_camera" main_camera_id="3" near_plane="nan")",
         R"(mem_usage="400" image_mem_usage="300")", dorv_OK},
        {R"(main_camera_type="built_in_camera" main_camera_id="-99999999999999")",
         R"(mem_usage="400" image_mem_usage="-1")", dorv_SCENE_NOT_FOUND},
        {R"(main_camera_type="built_in_camera")",
         R"(mem_usage="2097151" image_mem_usage="2097152")", dorv_SCENE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SceneFile scene;
        scene.camera = c.camera;
        scene.memory = c.memory;
        EXPECT_EQ(load(scene), c.result) << c.camera << " " << c.memory;
        tick();
        if (c.result == dorv_OK) {
            float fovy = 0;
            DORV_GetCameraFOVY(mPlayer, &fovy);
            EXPECT_TRUE(std::isfinite(fovy));
            EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
        }
    }
}

TEST_F(SceneLoadTest, ANarrowerViewportKeepsTheCamerasWidth) {
    CameraRecord camera;
    camera.userId = 3;
    camera.aspectRatio = 1.5f;
    camera.fieldOfView = 45;
    mModel.add(camera);
    addPanel(kPanelId);
    saveModel("wide.my");
    DORV_SetDisplayDimensions(480, 800);
    SceneFile scene;
    scene.model = "./wide.my";
    ASSERT_EQ(load(scene), dorv_OK);
    const double radians = 3.14159265358979 / 180;
    const double expected = 2 * std::atan(1.5 * std::tan(22.5 * radians) / 0.6) / radians;
    float fovy = 0;
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_NEAR(fovy, expected, 1e-3);
    // A wider one keeps the camera's own field of view.
    DORV_SetDisplayDimensions(800, 480);
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &fovy), dorv_OK);
    EXPECT_NEAR(fovy, 45, 1e-4);
    DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize);
}

TEST_F(SceneLoadTest, ANarrowerViewportKeepsAParallelCamerasWidth) {
    // A parallel camera's field is the height of its view: 100 high at 1.5 is 150 wide, and a
    // view of 0.6 that keeps those 150 across is 250 high.
    CameraRecord camera;
    camera.userId = 3;
    camera.projection = CameraRecord::kParallel;
    camera.aspectRatio = 1.5f;
    camera.fieldOfView = 100;
    mModel.add(camera);
    addPanel(kPanelId);
    saveModel("flat.my");
    DORV_SetDisplayDimensions(480, 800);
    SceneFile scene;
    scene.model = "./flat.my";
    ASSERT_EQ(load(scene), dorv_OK);
    float height = 0;
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &height), dorv_OK);
    EXPECT_NEAR(height, 250, 1e-3);
    DORV_SetDisplayDimensions(800, 480);
    ASSERT_EQ(DORV_GetCameraFOVY(mPlayer, &height), dorv_OK);
    EXPECT_NEAR(height, 100, 1e-4);
    DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize);
}

TEST_F(SceneLoadTest, AStaleEngineErrorFailsNoLaterModel) {
    EXPECT_EQ(load(with(&SceneFile::model, "./white.8888"), "bad.xml"), dorv_SCENE_NOT_FOUND);
    ASSERT_EQ(load(loadingScene("good")), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=good"});
}

TEST_F(SceneLoadTest, AnM3GFileWithoutAWorldIsCorrupted) {
    // Read as an object stream all the same.
    ModelFile file;
    file.add(CameraRecord());
    mFolder.write("lonely.m3g", file.bytes());
    mFolder.write("bad.xml", with(&SceneFile::model, "./lonely.m3g").xml());
    EXPECT_EQ(preload("bad.xml"), dorv_VYRN_MODEL_BAD_FORMAT);
    EXPECT_EQ(lastError(), "dorv_VYRN_MODEL_BAD_FORMAT: 3D Model loaded from file <" +
                               mFolder.path("lonely.m3g") + "> is corrupted.");
}

TEST_F(SceneLoadTest, CutOrGarbledScenesNeverCrash) {
    SceneFile scene = loadingScene("rich");
    scene.onGesture("CLICK", sendEvent("clicked"));
    scene.interactions += R"(<trigger type="DRAG"><element type="3d" id_list="7;x;">)" +
                          sendEvent("dragged") + "</element></trigger>";
    scene.attributes = R"(idle_render_optimize="1" themes_file_name="themes.xml")";
    const std::string xml = scene.xml();
    int loaded = 0;
    for (size_t at = 0; at < xml.size(); at += 5) {
        std::string garbled = xml;
        garbled[at] = "<\"=/>"[at % 5];
        for (const std::string& text : {xml.substr(0, at), garbled}) {
            mFolder.write("bad.xml", text);
            const dorv_Result result = preload("bad.xml");
            EXPECT_TRUE(result == dorv_OK || (result > dorv_OK && result <= dorv_NO_DEFAULT_IMAGE))
                << std::hex << result;
            loaded += result == dorv_OK;
        }
    }
    EXPECT_GT(loaded, 0);
    ASSERT_EQ(load(scene), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"load=rich"});
    send(kGestureClick);
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"clicked"});
}

TEST_F(SceneLoadTest, CutOrGarbledThemesNeverCrash) {
    SceneFile scene;
    scene.attributes = R"(themes_file_name="themes.xml")";
    ASSERT_EQ(load(scene), dorv_OK);
    const std::string themes = R"(<scene_themes><!-- x --><theme name="t">
        <texture name="white.8888" width="4" height="4"><t id="7" sub="1007"/></texture>
        <material><diffuse r="1" g="2" b="3" a="4"/><mesh id="7" sub="0"/></material>
        <background r="1" g="2" b="3" a="4"/></theme></scene_themes>)";
    for (size_t at = 0; at < themes.size(); at += 3) {
        std::string garbled = themes;
        garbled[at] = "<\"=/>"[at % 5];
        for (const std::string& text : {themes.substr(0, at), garbled}) {
            mFolder.write("themes.xml", text);
            const dorv_Result result = DORV_SetTheme(mPlayer, "t");
            EXPECT_TRUE(result == dorv_OK || result == dorv_THEME_ERROR) << std::hex << result;
        }
        tick();
    }
    mFolder.write("themes.xml", themes);
    EXPECT_EQ(DORV_SetTheme(mPlayer, "t"), dorv_OK);
}

/// Ten rows of 4 by 4 white pixels, served at once.
dorv_DataProvider_ whiteRows() {
    dorv_DataProvider_ provider{};
    provider.Init = [](void*) { return dorv_OK; };
    provider.Release = [](void*) {};
    provider.GetID = [](void*) { return "rows"; };
    provider.GetFieldIndex = [](const char*, void*) { return 0; };
    provider.GetImageDataAsync = [](vexo_int32 row, vexo_int32 field, vexo_int32* width,
                                    vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                                    dorv_ImageReadyFunction ready, void* receiver, void*) {
        *width = 4;
        *height = 4;
        if (buffer != nullptr && ready != nullptr) {
            std::fill_n(buffer, 4 * 4 * 4, 0xFF);
            ready(0, receiver, row, field, 4, 4, format, buffer);
        }
        return vexo_uint32{0};
    };
    provider.CancelRequest = [](vexo_uint32, vexo_bool, vexo_bool, void*) { return 1; };
    provider.GetDefaultImageData = [](vexo_int32, vexo_int32, vexo_int32*, vexo_int32*,
                                      dorv_ImageFormat, vexo_uint8*, void*) { return dorv_ERROR; };
    provider.GetCount = [](void*) { return 10; };
    return provider;
}

TEST_F(SceneLoadTest, TheProgressMatrixGoesToTheNextSceneMadeActive) {
    // Outlives the player, whatever fails.
    static dorv_DataProvider_ provider = whiteRows();
    ASSERT_EQ(DORV_AddProvider(mPlayer, &provider), dorv_OK);
    mFolder.write("items.xml", R"(<data><items><item dp_name="rows" mat_index="0">
        <layout geometry_id="7" field_index="0"/></item></items></data>)");
    SceneFile scene;
    scene.attributes = R"(items_layout_file="./items.xml")";
    scene.onGesture("CUSTOM1", R"(<action type="send_row_ids"/>)");
    saveScene(scene);
    const auto rowIds = [&] {
        send(kGestureCustom + 1);
        tick();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"rows"});
        return mRowIds.empty() ? std::vector<long>{} : mRowIds.back();
    };

    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(rowIds(), std::vector<long>{0});
    const long positions[] = {3};
    EXPECT_EQ(DORV_SetProgressMatrix(mPlayer, positions, 1), dorv_OK);
    ASSERT_EQ(loadSaved(), dorv_OK);
    EXPECT_EQ(rowIds(), std::vector<long>{3});
    // Taken once: the scene resumed after an unload starts with nothing more.
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    takeCalls();
    EXPECT_EQ(rowIds(), std::vector<long>{0});
    EXPECT_EQ(DORV_SetProgressMatrix(mPlayer, nullptr, 5), dorv_OK);

    EXPECT_EQ(DORV_AddProvider(mPlayer, nullptr), dorv_NULL_ARGUMENT);
    EXPECT_EQ(DORV_RemoveProvider(mPlayer, "rows"), dorv_OK);
    EXPECT_EQ(DORV_RemoveProvider(mPlayer, "rows"), dorv_DATA_PROVIDER_NOT_FOUND);
    tick();
}

/// A damaged file fails the preload with its own code and text, and the load with
/// dorv_SCENE_NOT_FOUND, while the scene that was active goes on.
struct Damage {
    const char* name;
    std::string xml;
    dorv_Result code;
    /// The error text, where $ stands for the folder of the files.
    std::string text;
    /// Whether the file loaded and the scene could not read it: the player logs the text twice.
    bool unreadable = false;
};

class DamagedSceneTest : public SceneLoadTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSceneTest, GivesItsCodeAndTextAndKeepsTheActiveScene) {
    ASSERT_EQ(load(loadingScene("good"), "good.xml"), dorv_OK);
    takeCalls();
    const Damage& damage = GetParam();
    if (!damage.xml.empty()) {
        mFolder.write("bad.xml", damage.xml);
    }
    mFolder.write("themes.xml", "<scene_themes/>");
    std::string text = damage.text;
    for (size_t at = text.find('$'); at != text.npos; at = text.find('$')) {
        text.replace(at, 1, mFolder.path());
    }
    LogCapture log;
    EXPECT_EQ(preload("bad.xml"), damage.code);
    EXPECT_NE(lastError().find(text), std::string::npos) << lastError();
    size_t logged = 0;
    for (const LogCapture::Line& line : log.lines()) {
        logged += line.tag == "PLAYER" && line.text.find(text) != line.text.npos ? 1 : 0;
    }
    EXPECT_EQ(logged, damage.unreadable ? 2U : 1U);
    EXPECT_EQ(loadSaved("bad.xml"), dorv_SCENE_NOT_FOUND);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(activity(), kActivityIdle);
    tick();
    EXPECT_FLOAT_EQ(worldPosition(kPanelId)[0], 1);
    EXPECT_EQ(DORV_UnloadScene(mPlayer), dorv_OK);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 19"});
}

const Damage kDamages[] = {
    {"NoFile", "", dorv_XML_LOAD_FILE_ERROR, "Load file failure of file <$bad.xml>."},
    {"NotXml", "<dorv><scene", dorv_XML_LOAD_FILE_ERROR, "Load file failure of file <$bad.xml>."},
    {"WrongRoot", "<scene_themes><scene/></scene_themes>", dorv_XML_NODE_NOT_FOUND,
     "The XML node <dorv>", true},
    {"NoSceneNode", "<dorv><triggers/></dorv>", dorv_XML_NODE_NOT_FOUND,
     "The XML node <scene> in parent node <> not found.", true},
    {"NoModelName", with(&SceneFile::model, "").xml(), dorv_XML_ATT_NOT_VALID,
     "An XML attribute <scene_name> in node <scene> is not valid.", true},
    {"BadCameraType", with(&SceneFile::camera, R"(main_camera_type="eye")").xml(),
     dorv_XML_ATT_NOT_VALID, "An XML attribute <main_camera_type> in node <scene> is not valid.",
     true},
    {"DynamicCameraWithoutId",
     with(&SceneFile::camera, R"(main_camera_type="dynamic_camera")").xml(), dorv_XML_ATT_NOT_VALID,
     "An XML attribute <main_camera_id> in node <scene> is not valid.", true},
    {"NoMemoryBudget", with(&SceneFile::memory, "").xml(), dorv_XML_ATT_NOT_VALID,
     "An XML attribute <mem_usage> in node <scene> is not valid.", true},
    {"MemoryBudgetNotANumber", with(&SceneFile::memory, R"(mem_usage="plenty")").xml(),
     dorv_XML_ATT_NOT_VALID, "An XML attribute <mem_usage> in node <scene> is not valid.", true},
    {"NegativeMemoryBudget", with(&SceneFile::memory, R"(mem_usage="-4")").xml(),
     dorv_XML_ATT_NOT_VALID, "An XML attribute <mem_usage> in node <scene> is not valid.", true},
    {"OverflowingMemoryBudget", with(&SceneFile::memory, R"(mem_usage="9000000")").xml(),
     dorv_XML_ATT_NOT_VALID, "An XML attribute <mem_usage> in node <scene> is not valid.", true},
    {"BudgetSplitToZero", with(&SceneFile::memory, R"(mem_usage="1")").xml(),
     dorv_XML_ATT_NOT_VALID, "An XML attribute <mem_usage> in node <scene> is not valid.", true},
    {"NoModelFile", with(&SceneFile::model, "./none.my").xml(), dorv_VYRN_LOADING_MODEL_ERROR,
     "Failure in loading of 3D model from file name <$none.my>."},
    {"DamagedModel", with(&SceneFile::model, "./white.8888").xml(), dorv_VYRN_LOADING_MODEL_ERROR,
     "Failure in loading of 3D model from file name <$white.8888>."},
    {"UnknownCamera",
     with(&SceneFile::camera, R"(main_camera_type="built_in_camera" main_camera_id="55")").xml(),
     dorv_VYRN_CAMERA_OBJECT_NOT_FOUND,
     "The camera <55> in loaded 3D model from file <$model.my> is not found."},
    {"NoItemsFile", with(&SceneFile::attributes, R"(items_layout_file="./none.xml")").xml(),
     dorv_XML_LOAD_FILE_ERROR, "Load file failure of file <$none.xml>.", true},
    {"ItemsWrongRoot", with(&SceneFile::attributes, R"(items_layout_file="./themes.xml")").xml(),
     dorv_XML_NODE_NOT_FOUND, "The XML node <data> in parent node <document> not found.", true},
    {"ItemsNotXml", with(&SceneFile::attributes, R"(items_layout_file="./white.8888")").xml(),
     dorv_XML_LOAD_FILE_ERROR, "Load file failure of file <$white.8888>.", true},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedSceneTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
