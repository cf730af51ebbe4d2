#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "IO/VyrnMyLoader.h"
#include "OffscreenContext.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnWorld.h"
#include "WorldClockModel.h"
#include "support/EngineTest.h"
#include "support/FramePixels.h"
#include "support/ImageFiles.h"

namespace {

using namespace worldclock;
constexpr int kWidth = 240;
constexpr int kHeight = 400;

/// The generated globe, loaded and drawn by the engine alone, with no scene player.
///
/// Setting WORLDCLOCK_FRAME_DIR to a folder keeps a PNG of each frame drawn.
class GlobeModelGLTest : public EngineTest {
protected:
    void SetUp() override {
        uninstall();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        ASSERT_TRUE(mContext.create(kWidth, kHeight)) << mContext.error();
        install();
        Sources sources{"/usr/share/xplanet/images/earth.jpg",
                        "/usr/share/xplanet/images/night.jpg", "/usr/share/zoneinfo/zone1970.tab",
                        "/usr/share/zoneinfo/zone.tab", WORLDCLOCK_SCENE_DIR};
        std::string error;
        ASSERT_TRUE(writeWorldClock(sources, mFolder.path("scene"), error)) << error;
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        ASSERT_TRUE(loader->setBaseDirectory(mFolder.path("scene/").c_str()));
        ASSERT_TRUE(loader->load("globe.my", &mObjects)) << std::hex << takeError();
        // As the scene player does, the model's top nodes go into a world of the caller's.
        mWorld = new VyrnWorld;
        for (VyrnObject3D* object : mObjects) {
            VyrnNode* node = object->getNodeObject();
            if (node && !node->isHeld()) {
                ASSERT_TRUE(mWorld->addChild(node));
                mTopNodes.push_back(node);
            }
        }
        ASSERT_NE(mWorld, nullptr);
        mCamera = dynamic_cast<VyrnCamera*>(mWorld->find(kCameraId));
        ASSERT_NE(mCamera, nullptr);
        mCamera->setPerspective(45, static_cast<float>(kWidth) / kHeight, 1, 60);
        // The zone's bands, which the scene shows one at a time by its clip, are not the globe's.
        dynamic_cast<VyrnNode*>(mWorld->find(kZonePivotId))->setRenderingEnable(false);
        mWorld->setActiveCamera(mCamera);
        mBackground = new VyrnBackground;
        mBackground->setColor(0xFF000000);
        mWorld->setBackground(mBackground);
        VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
        graphics->refreshRenderImplementation();
        graphics->setDeviceDimensions(kWidth, kHeight);
    }

    void TearDown() override {
        for (VyrnNode* node : mTopNodes) {
            mWorld->removeChild(node);
        }
        delete mWorld;
        delete mBackground;
        deleteObjects(mObjects);
        uninstall();
        mContext.destroy();
    }

    VyrnTransformable* node(int id) { return dynamic_cast<VyrnTransformable*>(mWorld->find(id)); }

    /// Turns the globe so that the place faces the camera, north up.
    void face(double latitude, double longitude) {
        VyrnTransformable* rotation = node(kRotationNodeId);
        const float azimuth = kPrimeMeridianAzimuth + static_cast<float>(longitude);
        rotation->setOrientation(static_cast<float>(latitude), 1, 0, 0);
        rotation->postRotate(-azimuth, 0, 1, 0);
    }

    /// Puts the sun over a longitude, as the shadow clip does.
    void sunOver(double longitude) {
        node(kSunPivotId)
            ->setOrientation(kPrimeMeridianAzimuth + static_cast<float>(longitude), 0, 1, 0);
    }

    void draw(const std::string& name) {
        VyrnGraphics3D::Instance()->render(mWorld);
        EXPECT_EQ(pGL_impl->glGetError(), 0u);
        EXPECT_EQ(takeError(), 0);
        saveFrameTo("WORLDCLOCK_FRAME_DIR", name, kWidth, kHeight);
    }

    static int brightness(const Pixel& p) { return p[0] + p[1] + p[2]; }

    OffscreenContext mContext;
    VyrnObjectList mObjects;
    std::vector<VyrnNode*> mTopNodes;
    VyrnWorld* mWorld = nullptr;
    VyrnCamera* mCamera = nullptr;
    VyrnBackground* mBackground = nullptr;
};

TEST_F(GlobeModelGLTest, DrawsTheGlobeInsideTheFrameOnABlackSky) {
    face(0, 0);
    sunOver(0);
    draw("front");
    // The Gulf of Guinea, dark blue but lit.
    const Pixel middle = pixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(brightness(middle), 30);
    EXPECT_GT(middle[2], middle[0]);
    EXPECT_EQ(brightness(pixelAt(2, 2)), 0);
    EXPECT_EQ(brightness(pixelAt(kWidth / 2, kHeight - 3)), 0);
}

TEST_F(GlobeModelGLTest, ShowsOceanAndLandWhereTheyLie) {
    // The middle of the Pacific is blue; the middle of the Sahara is not.
    sunOver(-160);
    face(0, -160);
    draw("pacific");
    const Pixel ocean = pixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(ocean[2], ocean[0] + 20);
    sunOver(15);
    face(23, 15);
    draw("sahara");
    const Pixel desert = pixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(desert[0], desert[2] + 20);
}

TEST_F(GlobeModelGLTest, LightsTheSideUnderTheSun) {
    // Looking at Greenwich with the sun 90 degrees east: the east half is lit, the west is dark.
    face(0, 0);
    sunOver(90);
    draw("dusk");
    const int quarter = kWidth / 4;
    const Pixel west = pixelAt(kWidth / 2 - quarter, kHeight / 2);
    const Pixel east = pixelAt(kWidth / 2 + quarter, kHeight / 2);
    EXPECT_GT(brightness(east), brightness(west) * 2)
        << brightness(east) << " " << brightness(west);
    sunOver(-90);
    draw("dawn");
    EXPECT_GT(brightness(pixelAt(kWidth / 2 - quarter, kHeight / 2)),
              brightness(pixelAt(kWidth / 2 + quarter, kHeight / 2)) * 2);
}

} // namespace
