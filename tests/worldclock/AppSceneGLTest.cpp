#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "DorvApp.h"
#include "DorvAppLogic.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "OffscreenContext.h"
#include "Player/DORV.h"
#include "WorldClockModel.h"
#include "support/SteppedClock.h"
#include "support/TempDir.h"

namespace {

using namespace worldclock;

constexpr int kWidth = 96;
constexpr int kHeight = 160;
constexpr int kFrameMs = 20;

/// The world-clock scene run by the globe application, as the host drives it.
class AppSceneGLTest : public testing::Test {
protected:
    AppSceneGLTest() {
        SteppedClock::reset();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        EXPECT_TRUE(mContext.create(kWidth, kHeight)) << mContext.error();
        Sources sources{"/usr/share/xplanet/images/earth.jpg",
                        "/usr/share/xplanet/images/night.jpg", "/usr/share/zoneinfo/zone1970.tab",
                        WORLDCLOCK_SCENE_DIR};
        std::string error;
        EXPECT_TRUE(writeWorldClock(sources, mFolder.path(), error)) << error;
    }

    ~AppSceneGLTest() override {
        App_LogicUnload();
        App_LogicDestroy();
        mContext.destroy();
    }

    int start() {
        const std::string folder = mFolder.path();
        const std::string scene = mFolder.path("scene.xml");
        const int preload = App_LogicPreload(scene.c_str(), folder.c_str());
        if (preload != 0x80001) {
            return preload;
        }
        return App_LogicInit(scene.c_str(), folder.c_str(), folder.c_str(), kWidth, kHeight, false);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            SteppedClock::advance(kFrameMs);
            App_OnTick();
        }
    }

    static int brightness(int x, int y) {
        std::array<uint8_t, 4> rgba{};
        pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba[0] + rgba[1] + rgba[2];
    }

    OffscreenContext mContext;
    TempDir mFolder;
};

TEST_F(AppSceneGLTest, DrawsTheGlobe) {
    ASSERT_EQ(start(), 0x80001);
    frames(100);
    EXPECT_GT(brightness(kWidth / 2, kHeight / 2), 20);
    EXPECT_LT(brightness(1, 1), 20);
}

} // namespace
