/*
 * Renders one red billboard over a blue background through the real GL pipeline and checks pixels,
 * corners and depth against values worked out by hand. The fixture builds the scene, and each test
 * then adds an anchor point and renders. A frame takes two steps: rendering the world queues the
 * billboard, and rendering the controller draws what was queued. Several tests work between those
 * two steps to check queueing, deletion and culling. Most expected numbers follow from the eye at
 * (2, 1, 10) and a 480 x 800 window.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Effects/VyrnBillboard.h"
#include "Effects/VyrnBillboardController.h"
#include "FrameGL.h"
#include "GL/VYRN_gl_implementation.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"

namespace {

constexpr int kBlue = 0x40;

/// A world seen by a camera that has moved away from the origin, with a node that carries a
/// billboard of 64 x 32 red pixels, and a globe of radius 1 about the origin.
class BillboardGLTest : public FrameGLTest {
protected:
    void SetUp() override {
        FrameGLTest::SetUp();
        mCamera = new VyrnCamera;
        // The 90 degrees span the height, so y is divided by the distance alone and x also by the
        // aspect of 0.6. For the anchor at the origin, x is -2 / 10 / 0.6 = -1/3 and y is -1 / 10.
        mCamera->setPerspective(90, static_cast<float>(kWidth) / kHeight, 1, 100);
        mCamera->setTranslation(2, 1, 10);
        mBackground = new VyrnBackground;
        mBackground->setColor(0xFF000000 | kBlue);
        mWorld = new VyrnWorld;
        mWorld->addChild(mCamera);
        mWorld->setActiveCamera(mCamera);
        mWorld->setBackground(mBackground);
        mHolder = new VyrnNode;
        mGlobe = new VyrnNode;
        mGlobe->setRadius(1);
        mWorld->addChild(mHolder);
        mWorld->addChild(mGlobe);

        const std::vector<uint8_t> red = [] {
            std::vector<uint8_t> pixels;
            for (int i = 0; i < 64 * 32; ++i) {
                pixels.insert(pixels.end(), {255, 0, 0});
            }
            return pixels;
        }();
        mImage = new VyrnImage2D(VyrnImageBase::kRGB, 64, 32, red.data());
        mBillboard = new VyrnBillboard(mImage);
        mBillboard->setRenderingEnable(true);
        mHolder->AddBillboard(mBillboard, false);
    }

    // The billboard goes first, while its holder and image still exist, and the base class comes
    // last because it destroys the GL context. A test that has deleted the billboard itself must
    // leave a null pointer here.
    void TearDown() override {
        delete mBillboard;
        delete mWorld;
        delete mHolder;
        delete mGlobe;
        delete mCamera;
        delete mBackground;
        delete mImage;
        FrameGLTest::TearDown();
    }

    // The order matters: the first call queues the billboards of the world, and the second draws
    // the queue with the visitor of that same render.
    void renderFrame() {
        VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
        graphics->render(mWorld);
        VyrnBillboardController::Instance()->render(graphics->getVisitor());
    }

    /// The red channel in the middle of the rectangle that the anchor at the origin gives:
    /// (-2, -1, -10) from the eye lands on (-1/3, -0.1), the pixel (160, 360).
    int redAtAnchor() const { return pixelAt(160, 360)[0]; }

    VyrnWorld* mWorld = nullptr;
    VyrnCamera* mCamera = nullptr;
    VyrnBackground* mBackground = nullptr;
    VyrnNode* mHolder = nullptr;
    VyrnNode* mGlobe = nullptr;
    VyrnImage2D* mImage = nullptr;
    VyrnBillboard* mBillboard = nullptr;
};

TEST_F(BillboardGLTest, LandsOnThePixelsProjectedByHand) {
    mBillboard->addVertex(0, 0, 0);
    // Adding the same point a second time still reports success, and the rectangle stays where a
    // single anchor puts it.
    EXPECT_TRUE(mBillboard->addVertex(0, 0, 0));
    renderFrame();
    saveFrame("billboard");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    const Pixel red = {255, 0, 0, 255};
    const Pixel blue = {0, 0, kBlue, 255};
    // 64 x 32 pixels about (160, 360): columns 128 to 191, rows 344 to 375.
    for (const auto& [x, y] : {std::pair{129, 345}, {190, 345}, {129, 374}, {190, 374}}) {
        // These four pixels lie one pixel inside the corners and the next four lie two pixels
        // outside the edges, so a shift or a wrong size of a few pixels fails.
        EXPECT_TRUE(isNear(pixelAt(x, y), red)) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{126, 360}, {193, 360}, {160, 342}, {160, 377}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), blue)) << x << ", " << y;
    }
    // Corners are x, y pairs in normalised device coordinates: 0 is the left x, 1 the bottom y, 3
    // the top y and 4 the right x. Half of 64 pixels in a half width of 240 is 64 / 480.
    const float* corners = mBillboard->getCorners();
    EXPECT_NEAR(corners[0], -1.0f / 3 - 64.0f / 480, 1e-5);
    EXPECT_NEAR(corners[3], -0.1f + 32.0f / 800, 1e-5);
    // Depth (101 - 200 / 10) / 99 of the perspective from 1 to 100.
    EXPECT_NEAR(mBillboard->getDepth(), 81.0f / 99, 1e-5);
}

// With the top left corner at (160 + 10, 360 - 20), the rectangle covers columns 170 to 233 and
// rows 308 to 339. A positive y offset therefore moves up, as GL counts rows.
TEST_F(BillboardGLTest, AlignmentAndOffsetsMoveTheRectangle) {
    mBillboard->addVertex(0, 0, 0);
    mBillboard->setAlignment(kBillboardLeft, kBillboardTop);
    mBillboard->set2DOffset(10, -20);
    renderFrame();
    // The anchor is the top left corner, moved 10 pixels right and 20 down.
    EXPECT_TRUE(isNear(pixelAt(171, 339), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(233, 309), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(168, 330), {0, 0, kBlue, 255}));
    EXPECT_TRUE(isNear(pixelAt(171, 341), {0, 0, kBlue, 255}));
}

TEST_F(BillboardGLTest, FadesByDepth) {
    mBillboard->addVertex(0, 0, 0);
    mBillboard->setAlphaThresholdFunction(VyrnBillboard::kAlphaByDepth, nullptr);
    renderFrame();
    // Alpha falls linearly from 1 at the near bound to 0 at the far one, here -1 and 1. A depth of
    // 81 / 99 gives about 0.09, so red is about 23 and blue drops from 64 to about 58.
    const float alpha = (1 - 81.0f / 99) / 2;
    EXPECT_NEAR(redAtAnchor(), 255 * alpha, 2);
    EXPECT_NEAR(pixelAt(160, 360)[2], kBlue * (1 - alpha), 2);

    // With the far bound on the billboard's own depth, alpha reaches exactly 0 and no red is left.
    mBillboard->setDepthBounderies(-1, 81.0f / 99);
    renderFrame();
    EXPECT_EQ(redAtAnchor(), 0);
}

// The fade compares the eye's distance to the anchor with its distance to the rim of the sphere,
// the square root of 105 + 1, about 10.30. The anchor at z = -1 is about 11.22 away, beyond the
// rim, so it is hidden and cannot be picked.
TEST_F(BillboardGLTest, HidesBehindItsCompareSphereAndFadesInFrontOfIt) {
    mBillboard->addVertex(0, 0, -1);
    mBillboard->setAlphaThresholdFunction(VyrnBillboard::kAlphaByCompareNode, mGlobe);
    mBillboard->setCompareThresholds(0, 0.5f);
    renderFrame();
    EXPECT_FALSE(mBillboard->isPickingEnabled());
    // (-2, -1, -11) from the eye would land on the pixel (167, 364).
    EXPECT_EQ(pixelAt(167, 364)[0], 0);

    // On the near side the anchor is 1.02 nearer than the rim: past the far threshold.
    mBillboard->removeVertex(0, 0, -1);
    mBillboard->addVertex(0, 0, 1);
    renderFrame();
    saveFrame("billboard_compare");
    EXPECT_TRUE(mBillboard->isPickingEnabled());
    const float* corners = mBillboard->getCorners();
    // The mean of the left and right x is the centre in -1 to 1, and (left + right + 2) / 4 turns
    // it into a fraction of the width. The anchor at z = 1 gives about (151, 355).
    const int x = static_cast<int>((corners[0] + corners[4] + 2) / 4 * kWidth);
    const int y = static_cast<int>((corners[1] + corners[3] + 2) / 4 * kHeight);
    EXPECT_TRUE(isNear(pixelAt(x, y), {255, 0, 0, 255}));

    // Changing the thresholds alters the alpha but not the rectangle, so x and y still hold. The
    // lead of 1.02 over a range of 2 gives an alpha of about 0.51 and a red of about 130.
    mBillboard->setCompareThresholds(0, 2);
    renderFrame();
    const float eyeToCentre = std::sqrt(105.0f);
    const float eyeToAnchor = std::sqrt(4.0f + 1 + 81);
    const float alpha = (std::sqrt(eyeToCentre * eyeToCentre + 1) - eyeToAnchor) / 2;
    EXPECT_NEAR(pixelAt(x, y)[0], 255 * alpha, 2);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

// Once the compare node is gone, the billboard shows as it does without one.
TEST_F(BillboardGLTest, ForgetsACompareNodeThatIsDeleted) {
    // A globe of its own, because the test deletes it and TearDown deletes mGlobe.
    auto* globe = new VyrnNode;
    globe->setRadius(1);
    mWorld->addChild(globe);
    mBillboard->addVertex(0, 0, -1);
    mBillboard->setAlphaThresholdFunction(VyrnBillboard::kAlphaByCompareNode, globe);
    mBillboard->setCompareThresholds(0, 0.5f);
    renderFrame();
    EXPECT_FALSE(mBillboard->isPickingEnabled());
    // The node is still a child of the world and the compare node of the billboard, so the next
    // render needs both links to be gone.
    delete globe;

    EXPECT_EQ(mBillboard->getCompareNode(), nullptr);
    renderFrame();
    EXPECT_TRUE(mBillboard->isPickingEnabled());
    EXPECT_EQ(pixelAt(167, 364)[0], 255);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

TEST_F(BillboardGLTest, CanBeDeletedBetweenFrames) {
    mBillboard->addVertex(0, 0, 0);
    renderFrame();
    EXPECT_EQ(redAtAnchor(), 255);
    VyrnGraphics3D::Instance()->render(mWorld); // queued, not drawn
    // The queue holds the billboard at this point. Its deletion has to take it out of both the
    // queue and the holder's list, or the next frame would reach a dead object.
    delete mBillboard;
    mBillboard = nullptr;
    EXPECT_TRUE(mHolder->getBillboards().empty());
    renderFrame();
    EXPECT_EQ(redAtAnchor(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

// Counts draw calls by swapping the glDrawElements entry for a wrapper. The entry is a plain
// function pointer, so the lambda can capture nothing and the counter and the real function are
// static.
TEST_F(BillboardGLTest, IsDrawnOnceAFrameHoweverOftenItIsQueued) {
    static int draws = 0;
    static void (*realDraw)(GLenum, GLsizei, GLenum, const void*) = nullptr;
    draws = 0;
    // The real function is saved before the swap; afterwards the entry would give the wrapper,
    // which would then call itself.
    realDraw = pGL_impl->glDrawElements;
    pGL_impl->glDrawElements = [](GLenum mode, GLsizei count, GLenum type, const void* indices) {
        ++draws;
        realDraw(mode, count, type, indices);
    };
    VyrnBillboardController* controller = VyrnBillboardController::Instance();
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    controller->render(graphics->getVisitor());
    EXPECT_EQ(draws, 0);

    mBillboard->addVertex(0, 0, 0);
    // The count covers the whole scene, so the expected 1 also needs the world and its background
    // to issue no glDrawElements call.
    graphics->render(mWorld);
    controller->addBillBoard(mBillboard);
    controller->addBillBoard(nullptr);
    controller->render(graphics->getVisitor());
    EXPECT_EQ(draws, 1);
    // Drawing empties the queue, so a second pass without a new world render adds nothing.
    controller->render(graphics->getVisitor());
    EXPECT_EQ(draws, 1);

    // Twice the offset moves the depth of 81 / 99 beyond the far plane.
    mBillboard->setPolygonOffset(0.1f);
    graphics->render(mWorld);
    controller->render(graphics->getVisitor());
    // The table is shared, so the real function goes back before anything else draws.
    pGL_impl->glDrawElements = realDraw;
    EXPECT_EQ(draws, 1);
    EXPECT_NEAR(mBillboard->getDepth(), 81.0f / 99 + 0.2f, 1e-5);
}

TEST_F(BillboardGLTest, TheInitialPositionFollowsAGivenCamera) {
    mBillboard->addVertex(0, 0, 0);
    VyrnCamera other;
    other.setPerspective(90, static_cast<float>(kWidth) / kHeight, 1, 100);
    other.setTranslation(-2, 0, 10);
    mWorld->updateWorldTransform();
    // This camera is not in the world, so updating the world does not reach it and it needs its
    // own update.
    other.updateWorldTransform();
    renderFrame();
    // Recomputes the corners without drawing. From (-2, 0, 10) the anchor lies at (2, 0, -10), so
    // its centre moves from x = -1/3 to 1/3 and y becomes 0.
    mBillboard->updateInitialPosition(&other);
    const float* corners = mBillboard->getCorners();
    EXPECT_NEAR((corners[0] + corners[4]) / 2, 1.0f / 3, 1e-5);
    EXPECT_NEAR((corners[1] + corners[3]) / 2, 0, 1e-5);
}

} // namespace
