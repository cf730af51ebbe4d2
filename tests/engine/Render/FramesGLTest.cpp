#include "RenderGL.h"

#include <algorithm>

#include "Effects/VyrnSprite2D.h"
#include "GL/VYRN_gl_implementation.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"

namespace {

class FramesGLTest : public RenderGLTest {
protected:
    VyrnWorld* loadSquare() {
        ModelFile model;
        return load(writeModel(model, {addQuad(model, 2, 0, 0, 0, addColor(model, {1, 0, 0, 1}))}));
    }

    /// One frame as the scene model draws it: 2D behind, the world, 2D in front.
    static std::vector<uint8_t> drawFrame(VyrnWorld* world) {
        VyrnGraphics2D::Instance()->render(-127, 0);
        VyrnGraphics3D::Instance()->render(world);
        VyrnGraphics2D::Instance()->render(0, 127);
        EXPECT_EQ(takeError(), 0);
        EXPECT_EQ(glError(), GL_NO_ERROR);
        return frame();
    }

    /// Two rows of luma over a row of Cb and Cr, and one left over, on a 32 x 16 sprite.
    static VyrnSprite2D* showVideoFrame(VyrnImage2D** image) {
        static const uint8_t planes[4][2] = {{128, 128}, {128, 128}, {192, 64}, {0, 0}};
        *image = new VyrnImage2D(VyrnImageBase::kLuminance, 2, 4, planes[0]);
        VyrnSprite2D* sprite = new VyrnSprite2D(*image, 0, 0);
        sprite->setScale(32, 16);
        sprite->setYCrCb(true);
        sprite->setVisible(true);
        return sprite;
    }

    static void drawVideoFrame() {
        pGL_impl->glClearColor(0, 0, 0, 1);
        pGL_impl->glClear(GL_COLOR_BUFFER_BIT);
        VyrnGraphics2D::Instance()->render(0, 127);
        EXPECT_EQ(glError(), GL_NO_ERROR);
    }

    /// The pixels inside the sprite that are not the colour of its left half: Cb = Cr = 0.25 from
    /// the first chroma texel, and y = 0.5.
    static int videoFrameMismatches() {
        const auto channel = [](double value) {
            return static_cast<int>(std::min(std::max(value, 0.0), 1.0) * 255 + 0.5);
        };
        const double y = 128 / 255.0;
        const double c = 192 / 255.0 - 0.5;
        const Pixel left = {channel(y + 1.402 * c), channel(y - 0.34414 * c - 0.71414 * c),
                            channel(y + 1.772 * c), 255};
        int mismatches = 0;
        for (int py = 1; py < 15; ++py) {
            for (int px = 1; px < 31; ++px) {
                mismatches += isNear(pixelAt(px, py), left, 2) ? 0 : 1;
            }
        }
        return mismatches;
    }
};

TEST_F(FramesGLTest, FramesThatMix2DAnd3DEqualFreshOnes) {
    VyrnWorld* world = loadSquare();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnImage2D* image = new VyrnImage2D(VyrnImageBase::kRGB, 4, 4);
    uint8_t* pixels = image->getImageArray();
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 16; ++i) {
        pixels[3 * i] = 0;
        pixels[3 * i + 1] = 255;
        pixels[3 * i + 2] = 0;
    }
    VyrnSprite2D* sprite = new VyrnSprite2D(image, 4, 4);
    sprite->setScale(2, 2);
    sprite->setVisible(true);

    VyrnCamera* camera = world->getActiveCamera();
    const std::vector<uint8_t> first = drawFrame(world);
    saveFrame("mixed");
    EXPECT_TRUE(isNear(pixelAt(32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(6, 6), {0, 255, 0, 255}));
    camera->setTranslation(0.5f, 0, 2);
    const std::vector<uint8_t> moved = drawFrame(world);
    camera->setTranslation(0, 0, 2);
    EXPECT_EQ(drawFrame(world), first);

    // Forgetting all cached state gives the frame that the moved camera gave.
    camera->setTranslation(0.5f, 0, 2);
    VyrnGLRenderState::Instance()->reset();
    camera->requestRefresh();
    EXPECT_EQ(drawFrame(world), moved);
    EXPECT_NE(moved, first);

    // Nothing of the sprite stays bound: a frame after it is gone reads none of its memory.
    delete sprite;
    delete image;
    drawFrame(world);
}

TEST_F(FramesGLTest, AVideoFrameIsTurnedFromYCrCbIntoRGB) {
    setUpRenderer();
    VyrnImage2D* image = nullptr;
    VyrnSprite2D* sprite = showVideoFrame(&image);
    drawVideoFrame();
    saveFrame("ycrcb");
    EXPECT_EQ(videoFrameMismatches(), 0);
    delete sprite;
    delete image;
}

// A second set-up builds the 2D programs anew; a sprite drawn before keeps a conversion program
// that still works.
TEST_F(FramesGLTest, AVideoFrameIsTurnedAfterASecondSetUpToo) {
    setUpRenderer();
    VyrnImage2D* image = nullptr;
    VyrnSprite2D* sprite = showVideoFrame(&image);
    drawVideoFrame();
    EXPECT_EQ(videoFrameMismatches(), 0);
    setUpRenderer();
    drawVideoFrame();
    EXPECT_EQ(videoFrameMismatches(), 0);
    delete sprite;
    delete image;
}

TEST_F(FramesGLTest, AnImageTargetReceivesTheFrameThroughAFrameBuffer) {
    VyrnWorld* world = loadSquare();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnImage2D* target = new VyrnImage2D(VyrnImageBase::kRGBA, kSide, kSide);
    target->setRenderTarget(true);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->bindTarget(target, true, 0);
    ASSERT_EQ(graphics->getTargetKind(), VyrnGraphics3D::kFrameBufferTarget);
    EXPECT_EQ(pGL_impl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GL_FRAMEBUFFER_COMPLETE);
    graphics->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_TRUE(isNear(pixelAt(32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(2, 2), {0, 0, 0x40, 255}));
    graphics->releaseTarget();
    // The window was never drawn into.
    EXPECT_FALSE(isNear(pixelAt(32, 32), {255, 0, 0, 255}));
    EXPECT_EQ(glError(), GL_NO_ERROR);
    delete target;
}

} // namespace
