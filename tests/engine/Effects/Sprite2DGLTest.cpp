/*
 * Draws 2D sprites into a frame and reads single pixels back to check layers, rotation, cropping,
 * partial updates and YCrCb conversion. The tests make pictures with solid or image and place them
 * with show, which also makes them visible; renderFront then clears the frame and draws them.
 * Pictures and sprites made this way belong to the fixture. The last test makes its own sprite in
 * each round and refuses one allocation after another while it is drawn.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Effects/VyrnSprite2D.h"
#include "FrameGL.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Shader/VyrnShaderProgram.h"

namespace {

const FrameGLTest::Pixel kRed = {255, 0, 0, 255};
const FrameGLTest::Pixel kGreen = {0, 255, 0, 255};
const FrameGLTest::Pixel kBlue = {0, 0, 255, 255};
const FrameGLTest::Pixel kBlack = {0, 0, 0, 255};

class Sprite2DGLTest : public FrameGLTest {
protected:
    explicit Sprite2DGLTest(const Options& options = {}) : FrameGLTest(options) {}

    // Sprites go before the images they show, so none is left pointing at a deleted image, and
    // both go before the base fixture is taken down.
    void TearDown() override {
        for (VyrnSprite2D* sprite : mSprites) {
            delete sprite;
        }
        for (VyrnImage2D* image : mImages) {
            delete image;
        }
        FrameGLTest::TearDown();
    }

    /// Pixels of three bytes, bottom row first.
    VyrnImage2D* image(int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
        // The fixture owns the image; the pointer handed back is for use during the test. The
        // pixels must hold 3 * width * height bytes.
        mImages.push_back(new VyrnImage2D(VyrnImageBase::kRGB, width, height, pixels.data()));
        return mImages.back();
    }

    VyrnImage2D* solid(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        for (int32_t i = 0; i < width * height; ++i) {
            pixels.insert(pixels.end(), {r, g, b});
        }
        return image(width, height, pixels);
    }

    VyrnSprite2D* show(VyrnImage2D* picture, int32_t x, int32_t y, int8_t layer) {
        mSprites.push_back(new VyrnSprite2D(picture, x, y));
        mSprites.back()->setLayer(layer);
        mSprites.back()->setVisible(true);
        return mSprites.back();
    }

    // Draws layers 0 to 127 only, the band in front of the scene. A sprite with a negative layer
    // is left out.
    void renderFront() {
        clearTo(0, 0, 0);
        VyrnGraphics2D::Instance()->render(0, 127);
    }

    std::vector<VyrnSprite2D*> mSprites;
    std::vector<VyrnImage2D*> mImages;
};

TEST_F(Sprite2DGLTest, LayersAreDrawnFromTheLowestUp) {
    // Blue is shown first but has the higher layer, so it covers red where the two overlap, as at
    // (275, 275): the layer decides, not the order of the calls.
    show(solid(100, 100, 0, 0, 255), 250, 250, 2);
    show(solid(100, 100, 255, 0, 0), 200, 200, 1);
    VyrnSprite2D* behind = show(solid(100, 100, 0, 255, 0), 220, 220, -3);
    renderFront();
    saveFrame("sprites_layers");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(210, 210), kRed));
    EXPECT_TRUE(isNear(pixelAt(275, 275), kBlue));
    EXPECT_TRUE(isNear(pixelAt(340, 340), kBlue));
    EXPECT_TRUE(isNear(pixelAt(199, 199), kBlack));

    // A layer behind the scene belongs to the other band.
    EXPECT_TRUE(isNear(pixelAt(225, 225), kRed));
    // From layer -3 to 5 the green square moves into the band that is drawn, and above both
    // others. It covers 220 to 319, so both (225, 225) and (275, 275) turn green.
    behind->setLayer(5);
    renderFront();
    EXPECT_TRUE(isNear(pixelAt(225, 225), kGreen));
    EXPECT_TRUE(isNear(pixelAt(275, 275), kGreen));
}

TEST_F(Sprite2DGLTest, ATurnedSpriteKeepsItsCentreAndProportions) {
    VyrnSprite2D* sprite = show(solid(100, 50, 0, 255, 0), 10, 20, 0);
    sprite->setRotation(90);
    renderFront();
    saveFrame("sprites_rotated");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    // Upright now: columns 35 to 84, rows -5 to 94 about the centre (60, 45).
    for (const auto& [x, y] : {std::pair{36, 2}, {83, 2}, {36, 93}, {83, 93}, {60, 45}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), kGreen)) << x << ", " << y;
    }
    // Three points lie just outside the turned rectangle. The fourth, (100, 30), was inside it
    // before the turn, which covered columns 10 to 109 and rows 20 to 69.
    for (const auto& [x, y] : {std::pair{33, 45}, {87, 45}, {60, 97}, {100, 30}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), kBlack)) << x << ", " << y;
    }
}

TEST_F(Sprite2DGLTest, CropAndFlipChooseThePartOfTheImageShown) {
    // Red and green along the bottom row, blue and white along the top one.
    VyrnImage2D* quarters = image(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    VyrnSprite2D* sprite = show(quarters, 300, 500, 0);
    // Nearest filtering keeps the colours from blending, so a 2 x 2 image enlarged to 100 x 100
    // still has flat quarters to probe.
    sprite->getTexture()->setFiltering(VyrnTexture::kFilterBaseLevel, VyrnTexture::kFilterNearest);
    sprite->setScale(50, 50);
    // The left half of the image, red below blue, is stretched over the whole sprite: (390, 510)
    // is red, where the uncropped image would show green.
    sprite->setCropPercentage(0.5f, 1);
    renderFront();
    saveFrame("sprites_cropped");
    EXPECT_TRUE(isNear(pixelAt(310, 510), kRed));
    EXPECT_TRUE(isNear(pixelAt(390, 510), kRed));
    EXPECT_TRUE(isNear(pixelAt(390, 590), kBlue));

    // The flip swaps blue and red without moving the sprite, which still ends at column 399.
    sprite->setFlipVertical(true);
    renderFront();
    EXPECT_TRUE(isNear(pixelAt(390, 510), kBlue));
    EXPECT_TRUE(isNear(pixelAt(310, 590), kRed));
    EXPECT_TRUE(isNear(pixelAt(401, 550), kBlack));
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

TEST_F(Sprite2DGLTest, APartialImageChangesOnlyThatPartOfTheTexture) {
    VyrnSprite2D* sprite = show(solid(4, 4, 255, 0, 0), 100, 100, 0);
    sprite->getTexture()->setFiltering(VyrnTexture::kFilterBaseLevel, VyrnTexture::kFilterNearest);
    sprite->setScale(25, 25);
    // The whole red image is drawn once first, so the partial image that follows changes a texture
    // already in use.
    renderFront();
    const std::vector<uint8_t> blue = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};
    // Pixels 2 and 3 of both axes turn blue. At a scale of 25 they cover 150 to 199 on the screen,
    // so (190, 190) changes and (190, 110) does not.
    sprite->setPartialImage(2, 2, blue.data(), 2, 2);
    renderFront();
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(110, 110), kRed));
    EXPECT_TRUE(isNear(pixelAt(190, 190), kBlue));
    EXPECT_TRUE(isNear(pixelAt(190, 110), kRed));
    // The image itself keeps its pixels.
    EXPECT_EQ(sprite->getImage()->getImageArray()[(3 * 4 + 3) * 3], 255);
}

TEST_F(Sprite2DGLTest, AYCrCbSpriteBuildsItsOwnConversionProgramOnce) {
    const char vertex[] =
        "attribute vec4 a_position;\nattribute vec2 a_texcoord;\n"
        "varying vec2 v;\nvoid main() { gl_Position = a_position; v = a_texcoord; }\n";
    const char fragment[] =
        "precision mediump float;\nuniform sampler2D tex;\nvarying vec2 v;\n"
        "void main() { gl_FragColor = texture2D(tex, v); }\n";
    VyrnSprite2D* sprite = show(solid(4, 4, 9, 9, 9), 0, 0, 0);
    // A sprite that is not marked as YCrCb builds no program, even when it is given valid sources.
    sprite->initAlternate2DRendering(vertex, nullptr, 0, fragment, nullptr, 0);
    EXPECT_FALSE(sprite->isConversionReady());

    sprite->setYCrCb(true);
    sprite->initAlternate2DRendering(vertex, nullptr, 0, fragment, nullptr, 0);
    ASSERT_TRUE(sprite->isConversionReady());
    // Kept as a copy, to compare with the state after the next call. GL gives -1 for a name that
    // it does not find, so 0 and above mean that the attributes and the sampler were located.
    const VyrnSprite2D::Conversion conversion = sprite->getConversion();
    EXPECT_GE(conversion.position, 0);
    EXPECT_GE(conversion.texCoord, 0);
    EXPECT_GE(conversion.sampler, 0);
    // Null sources do no harm here, because the program already exists and is not built again.
    sprite->initAlternate2DRendering(nullptr, nullptr, 0, nullptr, nullptr, 0);
    EXPECT_EQ(sprite->getConversion().program, conversion.program);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

/// The engine heap off, so that the porting table sees, and can refuse, every block.
class Sprite2DFailureGLTest : public Sprite2DGLTest {
protected:
    Sprite2DFailureGLTest() : Sprite2DGLTest({kVyrnOptionEngineHeap, 0}) {}
};

// The conversion program is built at the first draw; while a block that it needs is refused, the
// sprite is left out of the frame rather than drawn without it.
TEST_F(Sprite2DFailureGLTest, AYCrCbSpriteWithoutAConversionProgramIsNotDrawn) {
    // Luma 0.5 over Cb = Cr = 0.25: (0.855, 0.235, 0.949) on the sprite's left half.
    const uint8_t planes[4][2] = {{128, 128}, {128, 128}, {192, 64}, {0, 0}};
    const Pixel converted = {218, 60, 242, 255};
    bool drawn = false;
    // Each round refuses one block further on, until a round draws the sprite without meeting the
    // refused block. The limit of 100 ends the loop if that never happens.
    for (int64_t refused = 0; !drawn && refused < 100; ++refused) {
        SCOPED_TRACE(refused);
        // A newly installed engine has no program left from the round before, so each round has to
        // build its own.
        reinstall({kVyrnOptionRendererReady, 1, kVyrnOptionEngineHeap, 0});
        VyrnGraphics3D::Instance()->setDeviceDimensions(kWidth, kHeight);
        VyrnImage2D* frame = new VyrnImage2D(VyrnImageBase::kLuminance, 2, 4, planes[0]);
        VyrnSprite2D* sprite = new VyrnSprite2D(frame, 0, 0);
        sprite->setScale(32, 16);
        sprite->setYCrCb(true);
        sprite->setVisible(true);
        clearTo(0, 0, 0);
        const int64_t failing = mPorting.allocations + refused;
        mPorting.failingAllocation = failing;
        VyrnGraphics2D::Instance()->render(0, 127);
        // True if the draw got as far as the refused block. Only a round in which it did not must
        // show the converted colour.
        const bool reached = mPorting.allocations > failing;
        // Lifted before the checks, so that nothing after the draw is refused.
        mPorting.failingAllocation = CountingPorting::kNever;
        EXPECT_EQ(glError(), GL_NO_ERROR);
        const VyrnShaderProgram* program = sprite->getConversion().program;
        if (!program || program->getProgramID() <= 0) {
            EXPECT_TRUE(isNear(pixelAt(8, 8), kBlack));
        } else if (!reached) {
            EXPECT_TRUE(isNear(pixelAt(8, 8), converted));
            drawn = true;
        }
        delete sprite;
        delete frame;
    }
    EXPECT_TRUE(drawn);
}

} // namespace
