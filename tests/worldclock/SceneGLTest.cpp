#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "OffscreenContext.h"
#include "WorldClockModel.h"
#include "support/PlayerTest.h"

namespace {

using namespace worldclock;
using testing::ElementsAre;

/// The application's codes, as the scene names them CUSTOM<code - 9>.
constexpr int kDragCode = 7;
constexpr int kEndDragCode = 8;
constexpr int kShadowCode = 10;
constexpr int kResetCode = 14;
constexpr int kZoomAnimatedCode = 69;
constexpr int kZoomAtOnceCode = 74;
constexpr int kZoneCode = 39;
constexpr int kKathmanduCode = 89;

/// The hand-written scene with the generated model, run by the scene player on a real GL
/// context, with the application's events sent in by hand.
class WorldClockSceneGLTest : public PlayerTest {
protected:
    WorldClockSceneGLTest() {
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        EXPECT_TRUE(mContext.create(kDisplaySize, kDisplaySize)) << mContext.error();
        mRenders = true;
        Sources sources{"/usr/share/xplanet/images/earth.jpg",
                        "/usr/share/xplanet/images/night.jpg", "/usr/share/zoneinfo/zone1970.tab",
                        "/usr/share/zoneinfo/zone.tab", WORLDCLOCK_SCENE_DIR};
        std::string error;
        EXPECT_TRUE(writeWorldClock(sources, mFolder.path(), error)) << error;
    }

    ~WorldClockSceneGLTest() override {
        deletePlayer();
        mContext.destroy();
    }

    void loadAndSettle() {
        ASSERT_EQ(loadSaved("scene.xml"), dorv_OK) << lastError();
        tickUntilIdle();
    }

    /// Sends an application code and runs the scene until it is idle again.
    std::vector<std::string> run(int code, int dx = 0) {
        dorv_Event event;
        event.gesture = code;
        event.dx = dx;
        send(event);
        tickUntilIdle();
        tick(2);
        return takeCalls();
    }

    // The fixture's own kCameraId is another camera's.
    float cameraDistance() const { return worldPosition(worldclock::kCameraId)[2]; }

    /// The azimuth, from +z towards +x, to which a node turns its +z axis.
    float azimuthOf(int id) const {
        const Float16 m = worldTransform(id);
        return static_cast<float>(std::atan2(m[2], m[10]) * 180 / M_PI);
    }

    OffscreenContext mContext;
};

TEST_F(WorldClockSceneGLTest, NamesItsObjectsToTheApplicationOnLoad) {
    loadAndSettle();
    EXPECT_THAT(takeCalls(), ElementsAre("rotation_node=10", "north_node=11", "front_node=12",
                                         "camera_id=2", "dark_node=20", "ONLOAD_finished"));
    EXPECT_FLOAT_EQ(cameraDistance(), kCameraDistances[0]);
}

TEST_F(WorldClockSceneGLTest, DrawsTheGlobeInTheMiddleOfTheSky) {
    loadAndSettle();
    uint8_t middle[4] = {};
    uint8_t corner[4] = {};
    pGL_impl->glReadPixels(kDisplaySize / 2, kDisplaySize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                           middle);
    pGL_impl->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 30);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
}

TEST_F(WorldClockSceneGLTest, ZoomsToEachLevelAnimatedOrAtOnce) {
    loadAndSettle();
    takeCalls();
    // From rest first: the clip has no speed of its own to go on.
    for (const int level : {3, 0, 4}) {
        const std::vector<std::string> calls = run(kZoomAnimatedCode + level);
        // The zoom is reported before its clip starts and finishes.
        EXPECT_THAT(calls, ElementsAre("zoom_change=" + std::to_string(level), "flow 0", "flow 1"))
            << level;
        EXPECT_NEAR(cameraDistance(), kCameraDistances[level], 1e-3) << level;
    }
    for (int level = 0; level < kZoomLevels; ++level) {
        const std::vector<std::string> calls = run(kZoomAtOnceCode + level);
        ASSERT_FALSE(calls.empty()) << level;
        EXPECT_EQ(calls.front(), "zoom_change=" + std::to_string(level));
        EXPECT_NEAR(cameraDistance(), kCameraDistances[level], 1e-3) << level;
    }
    for (const int level : {2, 0, 4}) {
        const std::vector<std::string> calls = run(kZoomAnimatedCode + level);
        // The zoom is reported before its clip starts and finishes.
        EXPECT_THAT(calls, ElementsAre("zoom_change=" + std::to_string(level), "flow 0", "flow 1"))
            << level;
        EXPECT_NEAR(cameraDistance(), kCameraDistances[level], 1e-3) << level;
    }
    // The reset goes back to the whole globe.
    EXPECT_EQ(run(kResetCode).front(), "zoom_change=0");
    EXPECT_NEAR(cameraDistance(), kCameraDistances[0], 1e-3);
}

TEST_F(WorldClockSceneGLTest, TurnsToACityAndZoomsAtTheSameTime) {
    loadAndSettle();
    takeCalls();
    for (const int code : {79, 84}) {
        dorv_Event event;
        event.gesture = code + 2;
        event.pivotX = 0;
        event.pivotY = 1;
        event.pivotZ = 0;
        event.angle = 30;
        send(event);
        tickUntilIdle();
        tick(2);
        const std::vector<std::string> calls = takeCalls();
        ASSERT_FALSE(calls.empty()) << code;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "zoom_change=2"), calls.end()) << code;
        EXPECT_EQ(calls.back(), "rotate_change") << code;
        EXPECT_NEAR(cameraDistance(), kCameraDistances[2], 1e-3) << code;
        run(kZoomAtOnceCode);
    }
}

TEST_F(WorldClockSceneGLTest, TheResetTurnsTheGlobeBackAndLeavesItFreeToTurn) {
    loadAndSettle();
    const auto turn = [&] {
        dorv_Event event;
        event.gesture = 12;
        event.pivotY = 1;
        event.angle = 40;
        send(event);
        tickUntilIdle();
        tick(2);
    };
    turn();
    EXPECT_NEAR(azimuthOf(kRotationNodeId), 40, 0.5);
    run(kResetCode);
    EXPECT_NEAR(azimuthOf(kRotationNodeId), 0, 0.5);
    turn();
    EXPECT_NEAR(azimuthOf(kRotationNodeId), 40, 0.5);
}

TEST_F(WorldClockSceneGLTest, TwoFingersZoomFreelyAndSettleOnTheNearestLevel) {
    loadAndSettle();
    takeCalls();
    struct {
        int dx;
        int level;
    } drags[] = {
        // A display width is the whole zoom: 48 frames, 2000 ms.
        {kDisplaySize * 20 / 48, 1},  // frame 20: between levels 1 and 2, nearer 1
        {kDisplaySize * 13 / 48, 2},  // frame 33
        {kDisplaySize * 12 / 48, 4},  // frame 45
        {-kDisplaySize * 26 / 48, 1}, // frame 19
        {-kDisplaySize, 0},           // held at frame 0
    };
    for (const auto& drag : drags) {
        const std::vector<std::string> moved = run(kDragCode, drag.dx);
        EXPECT_THAT(moved, ElementsAre("flow 0", "flow 1")) << drag.dx;
        const std::vector<std::string> settled = run(kEndDragCode);
        ASSERT_FALSE(settled.empty()) << drag.dx;
        EXPECT_EQ(settled.front(), "zoom_change=" + std::to_string(drag.level)) << drag.dx;
        EXPECT_NEAR(cameraDistance(), kCameraDistances[drag.level], 1e-3) << drag.dx;
    }
}

TEST_F(WorldClockSceneGLTest, MovesTheSunAnHourForEachDisplayWidthWithoutFlowEvents) {
    loadAndSettle();
    takeCalls();
    // Thirteen hours after 23:00 GMT it is noon at Greenwich.
    EXPECT_THAT(run(kShadowCode, 13 * kDisplaySize), ElementsAre());
    EXPECT_NEAR(azimuthOf(kSunPivotId), kPrimeMeridianAzimuth, 0.5);
    // Six hours later the sun stands over 90 degrees west.
    EXPECT_THAT(run(kShadowCode, 6 * kDisplaySize), ElementsAre());
    EXPECT_NEAR(azimuthOf(kSunPivotId), kPrimeMeridianAzimuth - 90, 0.5);
}

TEST_F(WorldClockSceneGLTest, MarksTheSelectedZoneAndReportsIt) {
    loadAndSettle();
    takeCalls();
    // Which band each shows is the host test's to see; the last two are those of 13:45 and 14
    // hours, past the range the application checks.
    struct {
        int code;
        const char* text;
    } zones[] = {
        {kZoneCode + 2 * 9, "timezone_set=UTC+09:00"},
        {kZoneCode - 2 * 3 - 1, "timezone_set=UTC-03:30"},
        {kZoneCode, "timezone_set=UTC+00:00"},
        {kKathmanduCode, "timezone_set=UTC+05:45"},
        {kZoneCode - 22, "timezone_set=UTC-11:00"},
        {kZoneCode + 26, "timezone_set=UTC+13:00"},
        {kZoneCode + 27, "timezone_set=UTC+13:30"},
        {kZoneCode + 28, "timezone_set=UTC+14:00"},
    };
    for (const auto& zone : zones) {
        EXPECT_THAT(run(zone.code), ElementsAre(zone.text));
    }
}

} // namespace
