/*
 * Checks the numbers a 2D sprite works out for itself, its corners, texture coordinates, scale and
 * place in the list of visible objects, without drawing. Corners are in device coordinates from -1
 * to 1, so the fixture sets a device of 480 x 800 before it makes the sprite. The common sprite
 * shows a 100 x 50 image with its lower left corner at pixel (10, 20).
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Effects/VyrnSprite2D.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

class Sprite2DTest : public EngineTest {
protected:
    Sprite2DTest() {
        VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
        graphics->setProperty(kPropDeviceWidth, 480);
        graphics->setProperty(kPropDeviceHeight, 800);
        mSprite = new VyrnSprite2D(mImage, 10, 20);
    }
    // The sprite goes before its images. A test that deletes the sprite itself sets the pointer to
    // null, which makes this delete harmless.
    ~Sprite2DTest() override {
        delete mSprite;
        delete mImage;
        delete mOther;
    }

    // Copies four x, y pairs in the order lower left, lower right, upper left, upper right, as
    // seen before any turn.
    static std::vector<float> corners(const VyrnSprite2D& sprite) {
        return {sprite.getCorners(), sprite.getCorners() + 8};
    }
    static std::vector<float> texCoords(const VyrnSprite2D& sprite) {
        return {sprite.getTexCoords(), sprite.getTexCoords() + 8};
    }

    VyrnImage2D* mImage = new VyrnImage2D(VyrnImageBase::kRGB, 100, 50);
    VyrnImage2D* mOther = new VyrnImage2D(VyrnImageBase::kRGB, 10, 10);
    VyrnSprite2D* mSprite = nullptr;
};

TEST_F(Sprite2DTest, PlacesItsRectangleInDeviceCoordinates) {
    EXPECT_EQ(mSprite->getType(), Object3DType::kSprite2D);
    EXPECT_STREQ(mSprite->getTypeName(), "SPRITE_2D");
    // A pixel p on a side of n pixels lies at 2p / n - 1. The far edges are 10 + 100 = 110 and 20
    // + 50 = 70.
    const float x0 = 2 * 10 / 480.0f - 1;
    const float x1 = 2 * 110 / 480.0f - 1;
    const float y0 = 2 * 20 / 800.0f - 1;
    const float y1 = 2 * 70 / 800.0f - 1;
    EXPECT_THAT(corners(*mSprite), Pointwise(FloatNear(1e-6), {x0, y0, x1, y0, x0, y1, x1, y1}));
    EXPECT_NEAR(x0, -0.9583f, 1e-4);
    EXPECT_NEAR(x1, -0.5417f, 1e-4);
    EXPECT_THAT(texCoords(*mSprite), ElementsAre(0, 0, 1, 0, 0, 1, 1, 1));
}

TEST_F(Sprite2DTest, TurnsAboutItsCentreAndKeepsItsProportions) {
    mSprite->setRotation(90);
    std::vector<float> pixels = corners(*mSprite);
    // Placed in the square viewport of the longer side, in which the renderer draws it.
    for (float& value : pixels) {
        // Undoes the mapping for a square of 800: half the side is 400 for x as well as y. The
        // first corner, (-50, -25) from the centre, turns to (25, -50) and so lands on (85, -5).
        value = (value + 1) * 400;
    }
    // The 100 x 50 rectangle about (60, 45) stands upright: 50 wide and 100 high.
    EXPECT_THAT(pixels, Pointwise(FloatNear(1e-3), {85, -5, 85, 95, 35, -5, 35, 95}));
    EXPECT_EQ(mSprite->getScreenPositionX(), 10);
    EXPECT_EQ(mSprite->getScreenPositionY(), 20);
}

TEST_F(Sprite2DTest, ASpriteAtTheLimitsOfTheIntegersIsPlacedAndTurned) {
    struct Case {
        int32_t x, y;
        float scale, degrees;
    } cases[] = {
        {INT32_MAX - 10, 20, 1, 90},
        {INT32_MIN, INT32_MAX, 1, 45},
        {10, 20, 1e30f, 30},
        {10, 20, -1e30f, 30},
    };
    for (const Case& c : cases) {
        VyrnSprite2D sprite(mImage, c.x, c.y);
        sprite.setScale(c.scale, c.scale);
        sprite.setRotation(c.degrees);
        const std::vector<float> placed = corners(sprite);
        // Turned about its centre, which the corners keep.
        float centre[2] = {};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(std::isfinite(placed[2 * i]) && std::isfinite(placed[2 * i + 1])) << c.x;
            centre[0] += placed[2 * i] / 4;
            centre[1] += placed[2 * i + 1] / 4;
        }
        const double width = std::trunc(double{c.scale} * 100);
        // The far edge stops at the limits of the integers: INT32_MAX - 10 plus a width of 100
        // becomes INT32_MAX. The sum is made in double, where it cannot overflow.
        const double far = std::clamp(c.x + width, double{INT32_MIN}, double{INT32_MAX});
        // The centre is (c.x + far) / 2 pixels, and dividing by 400 gives the 800 here. The
        // tolerance grows with the edge, as floats near 2^31 lie more than 100 apart.
        EXPECT_NEAR(centre[0], (c.x + far) / 800 - 1, 1e-6 * std::abs(far) + 1e-4) << c.x;
        EXPECT_EQ(sprite.getScreenPositionX(), c.x);
    }
}

TEST_F(Sprite2DTest, CropsAndFlipsThroughItsTextureCoordinates) {
    mSprite->setCropPercentage(0.5f, 1);
    EXPECT_THAT(texCoords(*mSprite), ElementsAre(0, 0, 0.5f, 0, 0, 1, 0.5f, 1));
    // On the 100 x 50 image the crop below runs from 0.25 to 0.75 across and from 10 / 50 = 0.2 to
    // 30 / 50 = 0.6 up; the vertical flip swaps 0.2 and 0.6.
    mSprite->setCrop(25, 10, 50, 20);
    mSprite->setFlipVertical(true);
    EXPECT_THAT(texCoords(*mSprite),
                ElementsAre(0.25f, 0.6f, 0.75f, 0.6f, 0.25f, 0.2f, 0.75f, 0.2f));
}

TEST_F(Sprite2DTest, AnotherImageResetsTheScaleAndTheSameOneDoesNot) {
    VyrnGraphics2D::Instance()->setDefaultScale(2, 3);
    mSprite->setScale(0.5f, 0.5f);
    mSprite->setImage(mImage);
    EXPECT_EQ(mSprite->getScaleX(), 0.5f);
    // The default scale of 2 and 3 makes the 10 x 10 image 20 x 30, so the far corner moves to
    // (30, 50).
    mSprite->setImage(mOther);
    EXPECT_EQ(mSprite->getScaleX(), 2.0f);
    EXPECT_EQ(mSprite->getScaleY(), 3.0f);
    EXPECT_NEAR(mSprite->getCorners()[6], 2 * 30 / 480.0f - 1, 1e-6);
    EXPECT_NEAR(mSprite->getCorners()[7], 2 * 50 / 800.0f - 1, 1e-6);
}

TEST_F(Sprite2DTest, IsListedOnceWhileVisibleAndLeavesWhenDeleted) {
    // A reference to the live list, so its size can be read again after each change.
    const VyrnStl_Vector<VyrnObject2D*>& listed = VyrnGraphics2D::Instance()->getObjects();
    mSprite->setVisible(true);
    mSprite->setVisible(true);
    EXPECT_EQ(listed.size(), 1u);
    mSprite->setVisible(false);
    mSprite->setVisible(false);
    EXPECT_EQ(listed.size(), 0u);
    mSprite->setVisible(true);
    delete mSprite;
    mSprite = nullptr;
    EXPECT_EQ(listed.size(), 0u);
}

TEST_F(Sprite2DTest, ARelativePositionIsAShareOfTheDevice) {
    // The range -1 to 1 maps onto the device: (0 + 1) / 2 * 480 = 240 and (-0.5 + 1) / 2 * 800 =
    // 200.
    mSprite->setScreenRelativePosition(0, -0.5f);
    EXPECT_EQ(mSprite->getScreenPositionX(), 240);
    EXPECT_EQ(mSprite->getScreenPositionY(), 200);
}

} // namespace
