#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "Animation/VyrnModelInfo.h"
#include "Effects/VyrnEffectManager.h"
#include "Effects/VyrnWaterEffect.h"
#include "FrameGL.h"
#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/Shapes.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnWorld.h"

namespace {

/// The scene's colour as the 5-6-5 target keeps it.
constexpr float kSceneRed = 8.0f / 31;
constexpr float kSceneGreen = 32.0f / 63;
constexpr float kSceneBlue = 16.0f / 31;

class WaterGLTest : public FrameGLTest {
protected:
    void SetUp() override {
        FrameGLTest::SetUp();
        mWater = new VyrnWaterEffect;
    }

    void TearDown() override {
        delete mWater;
        FrameGLTest::TearDown();
    }

    /// One frame of a scene that leaves culling, blending and a strict depth test switched on.
    void renderFrame() {
        VyrnGLRenderState& state = *VyrnGLRenderState::Instance();
        VyrnEffectManager* manager = VyrnEffectManager::Instance();
        manager->preRender(0);
        clearTo(kSceneRed, kSceneGreen, kSceneBlue);
        state.enableState(VyrnRenderState::CULL_FACE);
        state.enableState(VyrnRenderState::DEPTH_TEST);
        state.enableState(VyrnRenderState::BLEND);
        state.setDepthFunc(GL_LESS);
        manager->postRender(0);
    }

    /// Still water lets 0.6 of the picture through, and 0.3 of it lit from the fixed light.
    static FrameGLTest::Pixel stillWater() {
        const float lit = 0.6f + 0.3f / std::sqrt(3.0f);
        const auto channel = [lit](float value) { return static_cast<int>(lit * value * 255); };
        return {channel(kSceneRed), channel(kSceneGreen), channel(kSceneBlue), -1};
    }

    /// How many pixels of the middle row differ from still water.
    int disturbedPixels() const {
        int count = 0;
        const Pixel still = pixelAt(2, 2);
        for (int x = 0; x < kWidth; ++x) {
            count += isNear(pixelAt(x, kHeight / 2), still, 2) ? 0 : 1;
        }
        return count;
    }

    static std::vector<uint8_t> frame() {
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        pGL_impl->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    /// The names below 4096 that GL knows as frame buffers, renderbuffers and textures. The
    /// engine's table has no entry that asks for a texture, so GL is asked directly.
    static int liveObjects() {
        int count = 0;
        for (GLuint name = 1; name < 4096; ++name) {
            count += pGL_impl->glIsFramebuffer(name) + pGL_impl->glIsRenderbuffer(name) +
                     glIsTexture(name);
        }
        return count;
    }

    VyrnWaterEffect* mWater = nullptr;
};

TEST_F(WaterGLTest, StillWaterDimsTheSceneEvenly) {
    clearTo(kSceneRed, kSceneGreen, kSceneBlue);
    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    VyrnEffectManager::Instance()->addEffect(mWater);
    renderFrame();
    saveFrame("water_still");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    for (const auto& [x, y] : {std::pair{2, 2}, {240, 400}, {477, 797}, {100, 700}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), stillWater(), 3)) << x << ", " << y;
    }
}

TEST_F(WaterGLTest, ADropSpreadsRipplesAndLeavesTheRestAlone) {
    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    VyrnEffectManager::Instance()->addEffect(mWater);
    renderFrame();
    EXPECT_EQ(disturbedPixels(), 0);
    VyrnEffectManager::Instance()->handleEvent(VyrnEffect::kTouch, kWidth / 2, kHeight / 2);
    renderFrame();
    renderFrame();
    const int early = disturbedPixels();
    saveFrame("water_drop");
    for (int i = 0; i < 6; ++i) {
        renderFrame();
    }
    const int later = disturbedPixels();
    saveFrame("water_ripples");
    EXPECT_GT(early, 0);
    EXPECT_GT(later, early);
    EXPECT_LT(later, kWidth / 2);
    EXPECT_TRUE(isNear(pixelAt(2, 2), stillWater(), 3));
    EXPECT_TRUE(isNear(pixelAt(kWidth - 3, kHeight - 3), stillWater(), 3));
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

TEST_F(WaterGLTest, ATouchLandsWhereTheScrolledWaterShowsIt) {
    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    VyrnEffectManager* manager = VyrnEffectManager::Instance();
    manager->addEffect(mWater);
    // Only the last drag before a frame counts: the water scrolls a quarter of its width left.
    manager->handleEvent(VyrnEffect::kDrag, 200, 0);
    manager->handleEvent(VyrnEffect::kDrag, -kWidth / 4, 0);
    renderFrame();
    manager->handleEvent(VyrnEffect::kTouch, 0, kHeight / 2);
    for (int i = 0; i < 4; ++i) {
        renderFrame();
    }
    saveFrame("water_scrolled");
    const auto disturbed = [](int x) { return !isNear(pixelAt(x, kHeight / 2), stillWater(), 2); };
    // The drop lies across the edge, where the water wraps round.
    int atTheEdge = 0;
    for (int x = 0; x < 30; ++x) {
        atTheEdge += disturbed(x) + disturbed(kWidth - 1 - x);
    }
    EXPECT_GT(atTheEdge, 0);
    EXPECT_FALSE(disturbed(kWidth / 4));
    EXPECT_FALSE(disturbed(kWidth / 2));
    EXPECT_FALSE(disturbed(3 * kWidth / 4));
}

TEST_F(WaterGLTest, ResizingReplacesTheTargetsWithoutLeakingThem) {
    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    const int once = liveObjects();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(mWater->init(i % 2 ? kWidth : 481, i % 2 ? kHeight : 801));
    }
    EXPECT_EQ(liveObjects(), once);
    VyrnEffectManager::Instance()->addEffect(mWater);
    renderFrame();
    EXPECT_EQ(glError(), GL_NO_ERROR);
    mWater->destroy();
    EXPECT_LT(liveObjects(), once);
    // Without targets a frame goes straight to the window.
    renderFrame();
    EXPECT_TRUE(isNear(
        pixelAt(2, 2),
        {static_cast<int>(kSceneRed * 255 + 0.5f), static_cast<int>(kSceneGreen * 255 + 0.5f),
         static_cast<int>(kSceneBlue * 255 + 0.5f), 255},
        2));
}

// A size whose water targets GL cannot make is refused and leaves no water: each frame then goes
// straight to the window, and no GL error is left behind.
TEST_F(WaterGLTest, SizesWithoutWorkingTargetsAreRefused) {
    const int before = liveObjects();
    VyrnEffectManager::Instance()->addEffect(mWater);
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {{0, 0}, {1, 1}, {3, 800}, {480, 3}, {-8, -8}, {1 << 20, 1 << 20}, {480, 1 << 20}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        ASSERT_TRUE(mWater->init(kWidth, kHeight));
        EXPECT_FALSE(mWater->init(size.width, size.height));
        EXPECT_EQ(liveObjects(), before);
        pGL_impl->ViewportImpl(0, 0, kWidth, kHeight);
        renderFrame();
        renderFrame();
        EXPECT_EQ(glError(), GL_NO_ERROR);
        EXPECT_TRUE(isNear(
            pixelAt(2, 2),
            {static_cast<int>(kSceneRed * 255 + 0.5f), static_cast<int>(kSceneGreen * 255 + 0.5f),
             static_cast<int>(kSceneBlue * 255 + 0.5f), 255},
            2));
    }
    EXPECT_TRUE(mWater->init(4, 4));
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

TEST_F(WaterGLTest, TheWorldIsDrawnUnderTheWater) {
    // A red square, culled from behind and depth tested, on the scene's colour, 5 units away.
    VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str());
    ModelFile file;
    file.add(addGeometry(file, quadShape(2, 2), addFlatShader(file, {1, 0, 0, 1})));
    file.save(mFolder.path("square.my"));
    VyrnModelInfo model;
    ASSERT_TRUE(VyrnMyLoader::Instance()->loadModel("square.my", &model));
    VyrnCamera camera;
    camera.setPerspective(60, static_cast<float>(kWidth) / kHeight, 1, 100);
    camera.setTranslation(0, 0, 5);
    VyrnBackground background;
    const auto byte = [](float value) { return static_cast<uint32_t>(value * 255 + 0.5f); };
    background.setColor(0xFF000000 | byte(kSceneRed) << 16 | byte(kSceneGreen) << 8 |
                        byte(kSceneBlue));
    VyrnWorld world;
    world.addChild(&camera);
    world.addChild(model.getRoot());
    world.setActiveCamera(&camera);
    world.setBackground(&background);

    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    VyrnEffectManager* manager = VyrnEffectManager::Instance();
    manager->addEffect(mWater);
    manager->preRender(0);
    VyrnGraphics3D::Instance()->render(&world);
    manager->postRender(0);
    saveFrame("water_world");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    const float lit = 0.6f + 0.3f / std::sqrt(3.0f);
    EXPECT_TRUE(isNear(pixelAt(240, 400), {static_cast<int>(lit * 255), 0, 0, -1}, 3));
    EXPECT_TRUE(isNear(pixelAt(20, 20), stillWater(), 3));
    // The square's edge: 1 / (5 tan 30) of the half height, about 138 pixels up and down.
    EXPECT_TRUE(isNear(pixelAt(240, 400 + 134), {static_cast<int>(lit * 255), 0, 0, -1}, 3));
    EXPECT_TRUE(isNear(pixelAt(240, 400 + 143), stillWater(), 3));
    world.removeChild(model.getRoot());
    world.removeChild(&camera);
}

// After a real loss the new context may have given the effect's old names to the host's own
// objects. Whether the effect is set up again for the display or not, it draws the same still water
// with names of its own, and never deletes one of the host's.
class WaterLossGLTest : public WaterGLTest, public testing::WithParamInterface<bool> {};

TEST_P(WaterLossGLTest, ANewContextGetsTargetsOfItsOwnAndKeepsTheHostsObjects) {
    const bool setUpAgain = GetParam();
    ASSERT_TRUE(mWater->init(kWidth, kHeight));
    VyrnEffectManager::Instance()->addEffect(mWater);
    renderFrame();
    EXPECT_EQ(glError(), GL_NO_ERROR);
    const std::vector<uint8_t> before = frame();
    EXPECT_TRUE(isNear(pixelAt(240, 400), stillWater(), 3));

    mContext.destroy();
    ASSERT_TRUE(mContext.create(kWidth, kHeight)) << mContext.error();
    // Far more of each kind than the effect has, so that the host's hold every old name.
    constexpr GLsizei kHostObjects = 32;
    std::vector<GLuint> textures(kHostObjects);
    std::vector<GLuint> frameBuffers(kHostObjects);
    std::vector<GLuint> renderBuffers(kHostObjects);
    glGenTextures(kHostObjects, textures.data());
    glGenFramebuffers(kHostObjects, frameBuffers.data());
    glGenRenderbuffers(kHostObjects, renderBuffers.data());
    const uint8_t magenta[4] = {255, 0, 255, 255};
    for (GLsizei i = 0; i < kHostObjects; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
        glBindRenderbuffer(GL_RENDERBUFFER, renderBuffers[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->setDeviceDimensions(kWidth, kHeight);
    if (setUpAgain) {
        ASSERT_TRUE(mWater->init(kWidth, kHeight));
    }
    renderFrame();
    saveFrame(setUpAgain ? "water_set_up_after_loss" : "water_after_loss");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(240, 400), stillWater(), 3));
    EXPECT_TRUE(frame() == before) << "not the frame before the loss";

    VyrnEffectManager::Instance()->removeEffect(mWater);
    mWater->destroy();
    for (GLsizei i = 0; i < kHostObjects; ++i) {
        EXPECT_TRUE(glIsTexture(textures[i])) << textures[i];
        EXPECT_TRUE(glIsFramebuffer(frameBuffers[i])) << frameBuffers[i];
        EXPECT_TRUE(glIsRenderbuffer(renderBuffers[i])) << renderBuffers[i];
    }
    // Each of the host's frame buffers still shows its own texture.
    for (GLsizei i = 0; i < kHostObjects; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[i]);
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), textures[i]) << frameBuffers[i];
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(, WaterLossGLTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SetUpAgain" : "RefreshedOnly";
                         });

} // namespace
