/*
 * Draws a widget through the engine's visitor and compares pixels of the finished frame with the
 * image it was given. The fixture builds one picture too large for a single tile and hands it to
 * the widget; the tests then draw, move, hide or clear it. The fixture owns the image and the
 * widget only points at it, so an image has to outlive its use by the widget.
 */
#include <gmock/gmock.h>

#include <vector>

#include "Effects/VyrnCustomWidget.h"
#include "FrameGL.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics3D.h"

namespace {

// Not a power of two and above 256, so the widget has to cut the image into tiles.
constexpr int kSide = 600;

class WidgetGLTest : public FrameGLTest {
protected:
    WidgetGLTest() : FrameGLTest({kVyrnOptionFixedFunction, 1}) {}

    void SetUp() override {
        FrameGLTest::SetUp();
        std::vector<uint8_t> pixels;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // The colour names its own position: the periods 251 and 241 do not line up with
                // the 256 pixel tiles, and blue tells the repeats apart. Its largest value is 2 *
                // 80 + 2 * 20 = 200, which fits a byte.
                pixels.insert(pixels.end(),
                              {static_cast<uint8_t>(x % 251), static_cast<uint8_t>(y % 241),
                               static_cast<uint8_t>((x / 251) * 80 + (y / 241) * 20)});
            }
        }
        mImage = new VyrnImage2D(VyrnImageBase::kRGB, kSide, kSide, pixels.data());
        mWidget = new VyrnCustomWidget;
        mWidget->setImage(mImage);
    }

    void TearDown() override {
        delete mWidget;
        delete mImage;
        FrameGLTest::TearDown();
    }

    // Must stay the same formula as in SetUp. For example, (256, 0) gives {5, 0, 80, 255}.
    static Pixel source(int x, int y) {
        return {x % 251, y % 241, (x / 251) * 80 + (y / 241) * 20, 255};
    }

    VyrnImage2D* mImage = nullptr;
    VyrnCustomWidget* mWidget = nullptr;
};

TEST_F(WidgetGLTest, ATiledImageLooksLikeItsSource) {
    clearTo(0, 0, 0);
    mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 0, 100);
    saveFrame("widget_tiles");
    EXPECT_EQ(glError(), GL_NO_ERROR);
    int mismatches = 0;
    // A step of 7 shares no factor with 256, so the samples fall on different columns and rows of
    // each tile.
    for (int y = 0; y < kSide; y += 7) {
        for (int x = 0; x < kWidth; x += 7) {
            mismatches += isNear(pixelAt(x, y + 100), source(x, y), 0) ? 0 : 1;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Where the tiles meet, and at the last row and column that the source has.
    for (const auto& [x, y] : {std::pair{255, 255}, {256, 256}, {256, 511}, {479, 599}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y + 100), source(x, y), 0)) << x << ", " << y;
    }
    // The picture covers rows 100 to 699, so the rows just outside it stay black.
    EXPECT_TRUE(isNear(pixelAt(10, 99), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(isNear(pixelAt(10, 700), {0, 0, 0, 255}, 0));
}

TEST_F(WidgetGLTest, DrawingAtAPlaceMovesTheTilesOnce) {
    mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 10, 20);
    mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 10, 20);
    // The last widget is the tile at the image's origin. Were the place added on each draw, it
    // would be at (20, 40) by now.
    const VyrnWidget* origin = mWidget->getWidgets().back();
    EXPECT_EQ(origin->getRectangle().x, 10);
    EXPECT_EQ(origin->getRectangle().y, 20);
    clearTo(0, 0, 0);
    mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 10, 20);
    EXPECT_TRUE(isNear(pixelAt(10, 20), source(0, 0), 0));
    EXPECT_TRUE(isNear(pixelAt(9, 20), {0, 0, 0, 255}, 0));
    mWidget->setVisible(false);
    clearTo(0, 0, 0);
    mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 10, 20);
    EXPECT_TRUE(isNear(pixelAt(10, 20), {0, 0, 0, 255}, 0));
}

// Whether its image fits one widget or is cut into tiles, nothing made from it is drawn once it is
// cleared, and the image may go.
TEST_F(WidgetGLTest, AClearedImageIsDrawnNoMore) {
    // 64 fits one widget, 600 is cut into tiles.
    for (const int side : {64, kSide}) {
        SCOPED_TRACE(side);
        auto* image = new VyrnImage2D(VyrnImageBase::kRGB, side, side,
                                      std::vector<uint8_t>(side * side * 3, 200).data());
        mWidget->setImage(image);
        mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 0, 0);
        // The widget has to let go of the image before it is deleted.
        mWidget->setImage(nullptr);
        delete image;
        clearTo(0, 0, 0);
        mWidget->draw(VyrnGraphics3D::Instance()->getVisitor(), 0, 0);
        EXPECT_TRUE(isNear(pixelAt(10, 10), {0, 0, 0, 255}, 0));
        EXPECT_TRUE(mWidget->getWidgets().empty());
        EXPECT_EQ(glError(), GL_NO_ERROR);
    }
}

} // namespace
