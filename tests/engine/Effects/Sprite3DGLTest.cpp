/*
 * Loads a 3D sprite from a model file that the fixture writes, puts it into a world and checks
 * that it is drawn and picked over the same square. Rendering goes through the whole world, while
 * pick sends a ray at the sprite alone from the camera's place. Both have to treat a sprite
 * without appearance, or with an empty crop, as not there.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Effects/VyrnSprite3D.h"
#include "FrameGL.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/SceneRecords.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"

namespace {

/// A scaled sprite of a green image, read from a model file, at the origin of a world whose camera
/// looks at it from 5 units away.
class Sprite3DGLTest : public FrameGLTest {
protected:
    Sprite3DGLTest() : FrameGLTest({kVyrnOptionFixedFunction, 1}) {}

    void SetUp() override {
        FrameGLTest::SetUp();
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        loader->setBaseDirectory(mFolder.path().c_str());
        Bytes green;
        for (int i = 0; i < 8 * 8; ++i) {
            green.insert(green.end(), {0, 255, 0, 255});
        }
        mFolder.write("green.8888", green);
        ModelFile model;
        ImageRecord image;
        image.width = image.height = 8;
        image.fileName = "green.8888";
        AppearanceRecord appearance;
        Sprite3DRecord sprite;
        // The image and the appearance are added first, because the sprite's record refers to them
        // by what add returns. The sprite is therefore the last object loaded.
        sprite.image = model.add(image);
        sprite.appearance = model.add(appearance);
        sprite.crop = {0, 0, 8, 8};
        model.add(sprite);
        mFolder.write("sprite.my", model.bytes());
        ASSERT_TRUE(loader->load("sprite.my", &mObjects)) << std::hex << takeError();
        mSprite = dynamic_cast<VyrnSprite3D*>(mObjects.back());
        ASSERT_NE(mSprite, nullptr);

        mCamera = new VyrnCamera;
        mCamera->setPerspective(60, static_cast<float>(kWidth) / kHeight, 1, 100);
        mCamera->setTranslation(0, 0, 5);
        mBackground = new VyrnBackground;
        mBackground->setColor(0xFF000000);
        mWorld = new VyrnWorld;
        mWorld->addChild(mCamera);
        mWorld->addChild(mSprite);
        mWorld->setActiveCamera(mCamera);
        mWorld->setBackground(mBackground);
    }

    // The world goes first, while its camera, background and sprite still exist. The sprite is
    // deleted with the loaded objects and not by itself.
    void TearDown() override {
        delete mWorld;
        delete mCamera;
        delete mBackground;
        deleteObjects(mObjects);
        FrameGLTest::TearDown();
    }

    // The ray starts at z = 5 and falls 10 per unit of its length, so it meets the sprite's plane
    // halfway, at (dx / 2, dy / 2). 0.8 lands at 0.4, inside the unit square's edge at 0.5, and
    // 1.2 lands at 0.6, outside it.
    bool pick(float dx, float dy) {
        VyrnRayIntersection ray;
        ray.setScreenAxes({1, 0, 0}, {0, 1, 0});
        const float origin[3] = {0, 0, 5};
        const float direction[3] = {dx, dy, -10};
        return ray.pick_node(mSprite, -1, origin, direction, true);
    }

    VyrnObjectList mObjects;
    VyrnSprite3D* mSprite = nullptr;
    VyrnCamera* mCamera = nullptr;
    VyrnBackground* mBackground = nullptr;
    VyrnWorld* mWorld = nullptr;
};

TEST_F(Sprite3DGLTest, IsDrawnAsAUnitSquareFacingTheCamera) {
    VyrnGraphics3D::Instance()->render(mWorld);
    saveFrame("sprite3d");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    // A unit at 5 units' distance spans 1 / (5 tan 30) of the half height: 138 pixels.
    const int side = static_cast<int>(400 / (5 * std::tan(3.14159265 / 6)));
    const Pixel green = {0, 255, 0, 255};
    const Pixel black = {0, 0, 0, 255};
    EXPECT_TRUE(isNear(pixelAt(240, 400), green));
    // Half the side is 69 pixels: the probe 2 pixels inside the corner is green, those 3 pixels
    // beyond the right and upper edges are black.
    EXPECT_TRUE(isNear(pixelAt(240 - side / 2 + 2, 400 - side / 2 + 2), green));
    EXPECT_TRUE(isNear(pixelAt(240 + side / 2 + 3, 400), black));
    EXPECT_TRUE(isNear(pixelAt(240, 400 + side / 2 + 3), black));
}

TEST_F(Sprite3DGLTest, IsPickedWhereItIsSeen) {
    // Nothing is rendered in this test, so the world transforms are brought up to date by hand
    // before the ray is cast.
    mWorld->updateWorldTransform();
    EXPECT_TRUE(pick(0, 0));
    EXPECT_TRUE(pick(0.8f, 0.8f));
    EXPECT_FALSE(pick(1.2f, 0));
    EXPECT_FALSE(pick(0, -1.2f));
    // A crop of no width shows nothing, so even the ray through the centre misses.
    mSprite->setCrop(0, 0, 0, 8);
    EXPECT_FALSE(pick(0, 0));
}

TEST_F(Sprite3DGLTest, WithoutAppearanceItIsNeitherDrawnNorPicked) {
    // The image stays the same, so the missing appearance alone decides the result.
    mSprite->init(true, mSprite->getImage(), nullptr);
    VyrnGraphics3D::Instance()->render(mWorld);
    EXPECT_TRUE(isNear(pixelAt(240, 400), {0, 0, 0, 255}));
    mWorld->updateWorldTransform();
    EXPECT_FALSE(pick(0, 0));
}

} // namespace
