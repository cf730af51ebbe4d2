#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "DorvApp.h"
#include "DorvAppLogic.h"
#include "DorvAppState.h"
#include "GL/VYRN_gl_implementation.h"
#include "OffscreenContext.h"
#include "WireGlobeSphere.h"
#include "support/LiveGLObjects.h"
#include "support/LogCapture.h"
#include "support/PlayerTest.h"

namespace {

constexpr int kRotationNode = 10;
constexpr int kNorthNode = 11;
constexpr int kFrontNode = 12;
constexpr int kDarkNode = 20;
constexpr int kEastCity = 21;
constexpr int kNorthCity = 22;
constexpr int kBehindCity = 23;
/// Off to the side, moved by the zoom clip.
constexpr int kZoomMarker = 30;
/// Two seconds: 48 frames, from zoom level 0 to level 4.
constexpr int kZoomClipMs = 2000;
constexpr float kRadius = 3;
constexpr float kPi = 3.14159265f;

std::vector<std::string> gCalls;

void onRenderingStarted(void*) {
    gCalls.push_back("started");
}

void onZoom(int level, void*) {
    gCalls.push_back("zoom " + std::to_string(level));
}

void onRotate(int value, void*) {
    gCalls.push_back("rotate " + std::to_string(value));
}

/// The application on a small globe: a rotation node with north and front markers, three cities
/// and a dark disc, seen by a parallel camera from +z.
class GlobeAppGLTest : public PlayerTest {
protected:
    GlobeAppGLTest() {
        deletePlayer();
        gCalls.clear();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        EXPECT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
        mRenders = true;
        writeScene();
    }

    ~GlobeAppGLTest() override {
        App_LogicDestroy();
        mContext.destroy();
    }

    void writeScene() {
        addCamera();
        const float r = kRadius;
        const float diagonal = r / std::sqrt(2.0f);
        GroupRecord rotation;
        rotation.userId = kRotationNode;
        rotation.children = {addPanel(kNorthNode, {0, r, 0}, 0.2f),
                             addPanel(kFrontNode, {0, 0, r}, 0.2f),
                             addPanel(kEastCity, {r, 0, 0}, 0.2f),
                             addPanel(kNorthCity, {0, diagonal, diagonal}, 0.2f),
                             addPanel(kBehindCity, {0, 0, -r}, 0.2f),
                             addPanel(kDarkNode, {0, 0, 0}, 2 * r, {0, 0, 1, 1})};
        mModel.add(rotation);
        addPanel(kZoomMarker, {0, 40, 0}, 0.2f);
        saveModel();
        saveSlideClip("zoom.clp", kZoomMarker, kZoomClipMs, 1);

        SceneFile scene;
        scene.camera = R"(main_camera_type="built_in_camera" main_camera_id="100")";
        scene.onEvent("ONLOAD", "<action type=\"sequenced\">" + sendEvent("rotation_node", "10") +
                                    sendEvent("north_node", "11") + sendEvent("front_node", "12") +
                                    sendEvent("camera_id", "100") + sendEvent("dark_node", "20") +
                                    sendEvent("ONLOAD_finished") + "</action>");
        scene.onGesture("CUSTOM3",
                        "<action type=\"sequenced\"><action type=\"rotation\" geometry_id=\"10\" "
                        "preevent=\"1\" postevent=\"1\"><interpolator type=\"const_velocity\" "
                        "time_limit=\"200\"/></action>" +
                            sendEvent("rotate_change") + "</action>");
        scene.onGesture("CUSTOM64",
                        "<action type=\"sequenced\"><action type=\"animation\" name=\"zoom.clp\" "
                        "anchors=\"0;48\" direction=\"forward\" preevent=\"1\" postevent=\"1\">"
                        "<interpolator type=\"const_velocity\" speed=\"1\"/></action>" +
                            sendEvent("zoom_change", "4") + "</action>");
        scene.onGesture("CUSTOM69", sendEvent("zoom_change", "4"));
        // The zones at the ends of the zone table, and the one an offset of -1 gives.
        scene.onGesture("CUSTOM6", sendEvent("timezone_set", "UTC-12:00"));
        scene.onGesture("CUSTOM28", sendEvent("timezone_set", "UTC-01:00"));
        scene.onGesture("CUSTOM57", sendEvent("timezone_set", "UTC+13:45"));
        scene.onGesture("CUSTOM58", sendEvent("timezone_set", "UTC+14:00"));
        // Bringing a city of zoom level 3 to the front: at once, then zooming at once; animated,
        // with the zoom animated or at once.
        scene.onGesture("CUSTOM68", sendEvent("zoom_change", "3"));
        for (const char* gesture : {"CUSTOM73", "CUSTOM78"}) {
            scene.onGesture(gesture,
                            "<action type=\"sequenced\"><action type=\"rotation\" "
                            "geometry_id=\"10\"><interpolator type=\"const_velocity\" "
                            "time_limit=\"200\"/></action>" +
                                sendEvent("rotate_change") + sendEvent("zoom_change", "3") +
                                "</action>");
        }
        mScenePath = saveScene(scene);
    }

    int init(bool keepState = false) {
        const std::string folder = mFolder.path();
        return App_LogicInit(mScenePath.c_str(), folder.c_str(), folder.c_str(), kDisplaySize,
                             kDisplaySize, keepState);
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            SteppedClock::advance(kFrameMs);
            App_OnTick();
        }
    }

    Float3 centre(int id) const {
        Float3 c{};
        EXPECT_EQ(DORV_GetObjectCenter3D(gpAppLogic->GetPlayer(), id, &c[0], &c[1], &c[2]),
                  dorv_OK);
        return c;
    }

    static std::array<uint8_t, 4> pixel(int x, int y) {
        std::array<uint8_t, 4> rgba{};
        pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    OffscreenContext mContext;
    std::string mScenePath;
};

TEST_F(GlobeAppGLTest, DrawsFromTheFifthTickAndReportsTheStartAfterwards) {
    App_SetIdleStateCb(onRenderingStarted, nullptr);
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    ASSERT_NE(gpAppLogic->GetWireGlobe(), nullptr);
    int startedAt = 0;
    for (int tick = 1; tick <= 40 && startedAt == 0; ++tick) {
        frame();
        if (tick < 5) {
            // Nothing drawn yet: the dark disc in the middle is not blue.
            EXPECT_LT(pixel(kDisplaySize / 2 + 5, kDisplaySize / 2 + 5)[2], 200) << tick;
        }
        if (!gCalls.empty()) {
            startedAt = tick;
        }
    }
    EXPECT_GE(startedAt, 6);
    EXPECT_FALSE(gpAppLogic->IsTouchFrozen());
    EXPECT_EQ(pixel(kDisplaySize / 2 + 5, kDisplaySize / 2 + 5)[2], 255);
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlobeAppGLTest, TheWireGridShowsARedEquatorOverTheGlobe) {
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    // The equator crosses the middle of the display from side to side, under the meridians.
    int redColumns = 0;
    for (int x = 0; x < kDisplaySize; ++x) {
        for (int y : {kDisplaySize / 2 - 1, kDisplaySize / 2}) {
            const auto p = pixel(x, y);
            if (p[0] > 150 && p[1] < 80) {
                ++redColumns;
                break;
            }
        }
    }
    EXPECT_GE(redColumns, kDisplaySize * 3 / 4);
    // Away from the lines the disc stays blue.
    EXPECT_EQ(pixel(kDisplaySize / 2 + 5, kDisplaySize / 2 + 7)[2], 255);
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A new context: the grid is built again and drawn with the new program.
    ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
    App_RefreshGLContext();
    frame(3);
    const auto p = pixel(2, kDisplaySize / 2);
    const auto q = pixel(2, kDisplaySize / 2 - 1);
    EXPECT_TRUE((p[0] > 150 && p[1] < 80) || (q[0] > 150 && q[1] < 80));
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A refresh may be asked for while the context lives on: the scene, the engine's own programs and
// the grid are made anew in it, and what they replace is deleted.
TEST_F(GlobeAppGLTest, RefreshesOfALiveContextLeaveNoGLObjectsBehind) {
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    const LiveGLObjects built = LiveGLObjects::now();
    EXPECT_GE(built.programs, 2);
    for (int i = 0; i < 3; ++i) {
        App_RefreshGLContext();
        frame(3);
    }
    EXPECT_EQ(LiveGLObjects::now(), built);
    const auto p = pixel(2, kDisplaySize / 2);
    const auto q = pixel(2, kDisplaySize / 2 - 1);
    EXPECT_TRUE((p[0] > 150 && p[1] < 80) || (q[0] > 150 && q[1] < 80));
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A render-init without an unload, as when a surface is made anew, shows the scene in place of
// the one before, not on top of it: what the first left alive stays as much, in every context.
TEST_F(GlobeAppGLTest, RenderInitsWithoutAnUnloadKeepAsManyGLObjectsAlive) {
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    const LiveGLObjects first = LiveGLObjects::now();
    for (const bool newContext : {false, true, false, true}) {
        if (newContext) {
            ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
        }
        ASSERT_EQ(init(true), static_cast<int>(dorv_OK)) << lastError();
        frame(10);
        EXPECT_EQ(LiveGLObjects::now(), first) << (newContext ? "new context" : "same context");
        EXPECT_EQ(pixel(kDisplaySize / 2 + 5, kDisplaySize / 2 + 7)[2], 255);
    }
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlobeAppGLTest, ARenderInitOnANewContextKeepsTheSpinAndDrawsTheGrid) {
    App_SetRotateCb(onRotate, nullptr);
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    App_BringCoordinateToFront(kRadius, 0, 0, false);
    frame(5);
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back(), "rotate 270");
    gCalls.clear();

    ASSERT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
    ASSERT_EQ(init(true), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back(), "rotate 270");
    // The east city is in front again, turned once and not once for every load.
    const Float3 c = centre(kEastCity);
    EXPECT_NEAR(c[0], 0, 0.05f);
    EXPECT_NEAR(c[2], kRadius, 0.05f);
    int red = 0;
    for (int x = 0; x < kDisplaySize; ++x) {
        const auto p = pixel(x, kDisplaySize / 2);
        const auto q = pixel(x, kDisplaySize / 2 - 1);
        red += (p[0] > 150 && p[1] < 80) || (q[0] > 150 && q[1] < 80);
    }
    EXPECT_GE(red, kDisplaySize * 3 / 4);
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlobeAppGLTest, ARenderInitKeepingTheStateRestoresTheZoom) {
    App_SetZoomCb(onZoom, nullptr);
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    App_SetZoomLevel(4, true);
    frame(3);
    // The zoom clip runs: the globe is moving and touches wait.
    EXPECT_TRUE(gpAppLogic->IsTouchFrozen());
    EXPECT_TRUE(gCalls.empty());
    frame(kZoomClipMs / kFrameMs + 5);
    EXPECT_EQ(gCalls, std::vector<std::string>{"zoom 4"});
    EXPECT_FLOAT_EQ(DorvAppState::Instance()->GetZoomAnimFrames(), 48);
    // The same level again is no change.
    App_SetZoomLevel(4, true);
    frame(10);
    EXPECT_EQ(gCalls.size(), 1u);

    gCalls.clear();
    ASSERT_EQ(init(true), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    EXPECT_EQ(gCalls, std::vector<std::string>{"zoom 4"});

    gCalls.clear();
    ASSERT_EQ(init(false), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(GlobeAppGLTest, DragsTurnTheGlobeByHalfTheFingersWayAndTiltItNoFurtherThanSixty) {
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    ASSERT_FALSE(gpAppLogic->IsTouchFrozen());
    vexo_Rect box{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(), kRotationNode, &box), dorv_OK);
    const float radius = box.width / 2.0f;
    ASSERT_GT(radius, 0);

    App_OnTouchDown(20, 32);
    frame();
    App_OnTouchMove(44, 32, -1, -1);
    frame();
    const float yaw = 90.0f * 24 / radius / 2 * kPi / 180;
    Float3 front = centre(kFrontNode);
    EXPECT_NEAR(front[0], kRadius * std::sin(yaw), 0.05f);
    EXPECT_NEAR(front[1], 0, 0.05f);
    EXPECT_NEAR(front[2], kRadius * std::cos(yaw), 0.05f);

    for (int y = 32; y > -400; y -= 60) {
        App_OnTouchMove(44, y, -1, -1);
        frame();
    }
    App_OnTouchUp(44, -388);
    frame(3);
    const Float3 north = centre(kNorthNode);
    EXPECT_NEAR(north[0], 0, 0.05f) << "no roll";
    EXPECT_NEAR(north[1], kRadius / 2, 0.05f) << "tilted by 60 degrees";
    EXPECT_NEAR(std::fabs(north[2]), kRadius * std::sqrt(3.0f) / 2, 0.05f);
}

TEST_F(GlobeAppGLTest, AFailedPreloadStaysFailedWhenRepeated) {
    const std::string missing = mFolder.path("missing.xml");
    const std::string folder = mFolder.path();
    const int first = App_LogicPreload(missing.c_str(), folder.c_str());
    EXPECT_NE(first, static_cast<int>(dorv_OK));
    EXPECT_EQ(App_LogicPreload(missing.c_str(), folder.c_str()), first);
    EXPECT_EQ(App_LogicPreload(nullptr, folder.c_str()), static_cast<int>(dorv_NULL_ARGUMENT));
    // The right file then loads with the same player.
    EXPECT_EQ(App_LogicPreload(mScenePath.c_str(), folder.c_str()), static_cast<int>(dorv_OK));
    EXPECT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
}

TEST(WireGlobeSphere, ElevenParallelsAndTwelveGreatCircles) {
    const WireGlobeSphere globe(6.785f, 600, 300, {0.7f, 0.7f, 0.7f, 0.7f}, {1, 0, 0, 0.7f});
    // Ten rings of 601 vertices and the equator of 603, each closed into as many segments.
    EXPECT_EQ(globe.parallels().count(), 2 * (10 * 601 + 603));
    EXPECT_EQ(globe.meridians().count(), 12 * 601);
    int redParallelVertices = 0;
    const auto& colors = globe.parallels().colors;
    for (size_t i = 0; i < colors.size(); i += 4) {
        redParallelVertices += colors[i] == 1.0f && colors[i + 1] == 0.0f;
    }
    EXPECT_EQ(redParallelVertices, 2 * 601);
    int redMeridianVertices = 0;
    for (size_t i = 0; i < globe.meridians().colors.size(); i += 4) {
        redMeridianVertices += globe.meridians().colors[i + 1] == 0.0f;
    }
    EXPECT_EQ(redMeridianVertices, 601);
    // Every vertex lies on the sphere.
    const auto& positions = globe.meridians().positions;
    for (size_t i = 0; i < positions.size(); i += 3) {
        const float length =
            std::sqrt(positions[i] * positions[i] + positions[i + 1] * positions[i + 1] +
                      positions[i + 2] * positions[i + 2]);
        ASSERT_NEAR(length, 6.785f, 1e-4f);
    }
}

TEST(WireGlobeSphere, FewerThan24SegmentsDrawNoRingsAndHugeCountsAreBuiltSafely) {
    const WireGlobeSphere few(1, 23, 300, {1, 1, 1, 1}, {1, 0, 0, 1});
    EXPECT_EQ(few.parallels().count(), 0);
    // One great circle: the meridian step of 25 passes the 11 of a half turn at once.
    EXPECT_EQ(few.meridians().count(), 601);
    for (const int latitudes : {0x40000000, INT32_MAX, INT32_MIN}) {
        const WireGlobeSphere huge(1, 1, latitudes, {1, 1, 1, 1}, {1, 0, 0, 1});
        EXPECT_EQ(huge.parallels().count(), 0) << latitudes;
        EXPECT_EQ(huge.meridians().count(), 0) << latitudes;
    }
}

/// A city reaches the middle of the screen, the side that faces the camera.
struct Bring {
    int city;
    Float3 place;
    bool animate;
};

class BringToFrontGLTest : public GlobeAppGLTest, public testing::WithParamInterface<Bring> {};

TEST_P(BringToFrontGLTest, TheCityEndsInFront) {
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    App_SetRotateCb(onRotate, nullptr);
    frame(10);
    gCalls.clear();
    // The city's place on the globe, in the rotation node's own space.
    const Float3 place = GetParam().place;
    EXPECT_TRUE(App_BringCoordinateToFront(place[0], place[1], place[2], GetParam().animate));
    frame(40);
    const Float3 c = centre(GetParam().city);
    EXPECT_NEAR(c[0], 0, 0.05f);
    EXPECT_NEAR(c[1], 0, 0.05f);
    EXPECT_NEAR(c[2], kRadius, 0.05f);
    EXPECT_FALSE(gCalls.empty()) << "rotate_change reaches the host";
}

// A bring-to-front waits only for what was queued before it: a host that queues something at
// every frame, before the frame or after it, still sees the globe turn.
TEST_F(GlobeAppGLTest, ABringToFrontTurnsWhileTheHostQueuesAtEveryFrame) {
    const auto refresh = [] { App_RefreshDPContent(); };
    const auto selectZone = [] { App_SelectCityTimezone(kEastCity); };
    struct {
        const char* name;
        std::function<void()> call;
        bool beforeTheFrame;
    } hosts[] = {
        {"a refresh before each frame", refresh, true},
        {"a refresh after each frame", refresh, false},
        {"a time zone before each frame", selectZone, true},
        {"a time zone after each frame", selectZone, false},
    };
    for (const auto& host : hosts) {
        App_SetGMTByCityCb([](int, void*) { return 1.0f; }, nullptr);
        ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
        frame(10);
        EXPECT_TRUE(App_BringCoordinateToFront(kRadius, 0, 0, true)) << host.name;
        for (int i = 0; i < 40; ++i) {
            if (host.beforeTheFrame) {
                host.call();
            }
            frame();
            if (!host.beforeTheFrame) {
                host.call();
            }
        }
        const Float3 c = centre(kEastCity);
        EXPECT_NEAR(c[0], 0, 0.05f) << host.name;
        EXPECT_NEAR(c[2], kRadius, 0.05f) << host.name;
        App_LogicDestroy();
    }
}

const float kDiagonal = kRadius / std::sqrt(2.0f);

/// A host provider that knows one field, as the scene's items layout would ask for it.
constexpr int kCityField = 3;

dorv_DataProvider CityProvider() {
    dorv_DataProvider provider{};
    provider.Init = [](void*) { return dorv_OK; };
    provider.GetID = [](void*) { return "cities"; };
    provider.GetFieldIndex = [](const char*, void*) { return vexo_int32{kCityField}; };
    provider.GetCount = [](void*) { return vexo_int32{1}; };
    return provider;
}

struct CityZoom {
    bool animate;
    bool animateZoom;
};

class BringCityWithZoomGLTest : public GlobeAppGLTest,
                                public testing::WithParamInterface<CityZoom> {};

TEST_P(BringCityWithZoomGLTest, TheCityEndsInFrontAtItsZoomLevel) {
    dorv_DataProvider host = CityProvider();
    App_LogicAddProvider(&host, nullptr);
    App_SetZoomCb(onZoom, nullptr);
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    // The east city, shown from zoom level 3.
    ASSERT_EQ(AppLogic::GetDPFieldIndex("0_._._21_._._3_._._0_._._photo", nullptr), kCityField);
    gCalls.clear();
    EXPECT_TRUE(App_BringCityToFront(kCityField, true, GetParam().animate, GetParam().animateZoom));
    frame(40);
    EXPECT_EQ(gCalls, std::vector<std::string>{"zoom 3"});
    EXPECT_EQ(gpAppLogic->GetCurrentZoomLevel(), 3);
    const Float3 c = centre(kEastCity);
    EXPECT_NEAR(c[0], 0, 0.05f);
    EXPECT_NEAR(c[1], 0, 0.05f);
    EXPECT_NEAR(c[2], kRadius, 0.05f);
    App_LogicRemoveProvider();
}

/// The assertions that the log caught, as "file(line): condition".
std::vector<std::string> assertions(const LogCapture& log) {
    std::vector<std::string> found;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.tag == "ASSERT") {
            found.push_back(line.text);
        }
    }
    return found;
}

// Legal calls leave the state sound: nothing of them is reported as an assertion.
TEST_F(GlobeAppGLTest, LegalCallSequencesRaiseNoAssertion) {
    dorv_DataProvider host = CityProvider();
    App_LogicAddProvider(&host, nullptr);
    const std::string missing = mFolder.path("missing.xml");
    const std::string folder = mFolder.path();
    struct {
        const char* name;
        std::function<void()> calls;
    } cases[] = {
        {"an immediate turn without a zoom",
         [&] { App_BringCityToFront(kCityField, false, false, false); }},
        {"an immediate turn to a city of the level shown",
         [&] {
             AppLogic::GetDPFieldIndex("0_._._21_._._0_._._0_._._photo", nullptr);
             App_BringCityToFront(kCityField, true, false, true);
         }},
        {"an immediate turn to a city of a deeper level",
         [&] { App_BringCityToFront(kCityField, true, false, false); }},
        {"a zoom key and a reset keeping the state in one frame",
         [&] {
             App_SetZoomLevel(4, true);
             App_ZeroState(true);
         }},
        {"a zoom at once and a reset in one frame",
         [&] {
             App_SetZoomLevel(2, false);
             App_ZeroState(false);
         }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
        frame(10);
        // The east city, shown from zoom level 3.
        AppLogic::GetDPFieldIndex("0_._._21_._._3_._._0_._._photo", nullptr);
        LogCapture log;
        c.calls();
        frame(40);
        EXPECT_EQ(assertions(log), std::vector<std::string>{}) << c.name;
        App_LogicUnload();
    }
    App_LogicRemoveProvider();
    App_LogicDestroy();
    // A scene file that cannot be read is the host's fault, reported by the failing result.
    LogCapture log;
    EXPECT_NE(App_LogicPreload(missing.c_str(), folder.c_str()), static_cast<int>(dorv_OK));
    EXPECT_NE(App_LogicInit(missing.c_str(), folder.c_str(), folder.c_str(), kDisplaySize,
                            kDisplaySize, false),
              static_cast<int>(dorv_OK));
    EXPECT_EQ(assertions(log), std::vector<std::string>{});
}

float gOffset = 0;

// Every offset that the zone table keeps selects its zone without an assertion; an offset that
// the host could not give selects none.
TEST_F(GlobeAppGLTest, SelectsTheZoneOfEveryOffsetOfTheTableAndNoneWithoutAnOffset) {
    App_SetGMTByCityCb([](int, void*) { return gOffset; }, nullptr);
    App_SetTimezoneCb([](const char* zone, void*) { gCalls.push_back(zone); }, nullptr);
    ASSERT_EQ(init(), static_cast<int>(dorv_OK)) << lastError();
    frame(10);
    const struct {
        float offset;
        std::vector<std::string> zones;
    } cases[] = {
        {-12.0f, {"UTC-12:00"}},
        {-1.0f, {"UTC-01:00"}},
        {13.75f, {"UTC+13:45"}},
        {14.0f, {"UTC+14:00"}},
        {std::numeric_limits<float>::quiet_NaN(), {}},
    };
    for (const auto& c : cases) {
        gOffset = c.offset;
        gCalls.clear();
        LogCapture log;
        App_SelectCityTimezone(kEastCity);
        frame(3);
        EXPECT_EQ(gCalls, c.zones) << c.offset;
        EXPECT_EQ(assertions(log), std::vector<std::string>{}) << c.offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BringCityWithZoomGLTest,
                         testing::Values(CityZoom{false, false}, CityZoom{true, true},
                                         CityZoom{true, false}));

INSTANTIATE_TEST_SUITE_P(Cities, BringToFrontGLTest,
                         testing::Values(Bring{kEastCity, {kRadius, 0, 0}, false},
                                         Bring{kEastCity, {kRadius, 0, 0}, true},
                                         Bring{kNorthCity, {0, kDiagonal, kDiagonal}, false},
                                         Bring{kNorthCity, {0, kDiagonal, kDiagonal}, true},
                                         Bring{kBehindCity, {0, 0, -kRadius}, false},
                                         Bring{kBehindCity, {0, 0, -kRadius}, true}));

} // namespace
