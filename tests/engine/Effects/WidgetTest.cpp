/*
 * Checks without any drawing how a widget splits an image into tiles, where it places them and
 * when it builds them again. A test makes an image, calls init and compares the resulting list of
 * tiles, each reduced to its rectangle and the size of its image. The order of that list matters,
 * since the tile at the origin is expected last.
 */
#include <gmock/gmock.h>

#include <climits>
#include <vector>

#include "Effects/VyrnCustomWidget.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "support/EngineTest.h"

namespace {

// The two sizes differ when a side is padded up to a power of two: the rectangle keeps the visible
// part, the image the padded size.
struct Tile {
    int32_t x, y, width, height;     ///< The widget's rectangle.
    int32_t imageWidth, imageHeight; ///< Its image.
    bool operator==(const Tile& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height &&
               imageWidth == other.imageWidth && imageHeight == other.imageHeight;
    }
};

// GoogleTest finds this by argument lookup and prints tiles readably when a match fails.
void PrintTo(const Tile& t, std::ostream* out) {
    *out << "{" << t.x << ", " << t.y << ", " << t.width << ", " << t.height << ", " << t.imageWidth
         << ", " << t.imageHeight << "}";
}

class WidgetTest : public EngineTest {
protected:
    ~WidgetTest() override { delete mImage; }

    // Call it once per test, as the destructor frees only the image that mImage points to at the
    // end.
    void makeImage(int32_t width, int32_t height) {
        mImage = new VyrnImage2D(VyrnImageBase::kRGB, width, height);
        mWidget.setImage(mImage);
    }

    // Needs widgets that still have a texture and an image, so call it after init and not right
    // after removeImages.
    std::vector<Tile> tiles() const {
        std::vector<Tile> found;
        for (const VyrnWidget* widget : mWidget.getWidgets()) {
            const VyrnWidget::Rectangle& r = widget->getRectangle();
            const VyrnImage2D* image = widget->getTexture()->getImage();
            found.push_back({r.x, r.y, r.width, r.height, image->getWidth(), image->getHeight()});
        }
        return found;
    }

    VyrnImage2D* mImage = nullptr;
    VyrnCustomWidget mWidget;
};

TEST_F(WidgetTest, AnImageOfPowerOfTwoSidesIsOneWidget) {
    makeImage(256, 128);
    mWidget.init();
    EXPECT_THAT(tiles(), testing::ElementsAre(Tile{0, 0, 256, 128, 256, 128}));
    // No copy is made here: the widget's texture uses the caller's image itself.
    EXPECT_EQ(mWidget.getWidgets()[0]->getTexture()->getImage(), mImage);
}

TEST_F(WidgetTest, PlacesAtTheEndsOfTheIntegerRangeStopThere) {
    makeImage(300, 100);
    mWidget.init();
    // The first tile lies 256 to the right of the origin.
    const struct {
        int32_t x, y;
        int32_t tileX, tileY;
    } moves[] = {
        {INT32_MIN, INT32_MIN, INT32_MIN + 256, INT32_MIN},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {-10, 5, 246, 5},
    };
    // The last move follows a clamped one and still gives -10 + 256 = 246, so a tile's offset must
    // survive the clamping.
    for (const auto& move : moves) {
        mWidget.draw(nullptr, move.x, move.y);
        EXPECT_EQ(tiles()[0].x, move.tileX) << move.x;
        EXPECT_EQ(tiles()[0].y, move.tileY) << move.x;
    }
    VyrnWidget* widget = mWidget.getWidgets()[1];
    widget->translate(INT32_MIN, INT32_MIN);
    // The origin tile starts at (-10, 5). The first step clamps x at INT32_MIN and takes y to
    // INT32_MIN + 5; adding INT32_MAX then gives y = 4, while x stays at the limit.
    widget->translate(INT32_MIN, INT32_MAX);
    EXPECT_EQ(widget->getRectangle().x, INT32_MIN);
    EXPECT_EQ(widget->getRectangle().y, 4);
}

TEST_F(WidgetTest, AnyOtherImageIsCutIntoTiles) {
    makeImage(300, 100);
    mWidget.init();
    // 300 = 256 + 44. The remainder of 44 is padded to 64 and the height of 100 to 128.
    EXPECT_THAT(tiles(), testing::ElementsAre(Tile{256, 0, 44, 100, 64, 128},
                                              Tile{0, 0, 256, 100, 256, 128}));
}

TEST_F(WidgetTest, ALargeImageIsCutRowByRowAndTheOriginTileComesLast) {
    makeImage(600, 600);
    mWidget.init();
    const std::vector<Tile> found = tiles();
    // 600 = 256 + 256 + 88 on both axes, hence 3 * 3 tiles; the 88 is padded to 128.
    ASSERT_EQ(found.size(), 9u);
    EXPECT_EQ(found.back(), (Tile{0, 0, 256, 256, 256, 256}));
    std::vector<int32_t> widths;
    for (const Tile& tile : found) {
        if (tile.y == 0) {
            widths.push_back(tile.imageWidth);
        }
        EXPECT_EQ(tile.width, tile.x == 512 ? 88 : 256);
        EXPECT_EQ(tile.height, tile.y == 512 ? 88 : 256);
        EXPECT_EQ(tile.imageHeight, tile.y == 512 ? 128 : 256);
    }
    EXPECT_THAT(widths, testing::UnorderedElementsAre(256, 256, 128));
}

TEST_F(WidgetTest, TilesKeepTheirPixelsAndRebuildOnlyWhenAsked) {
    makeImage(300, 2);
    uint8_t* pixels = mImage->getImageArray();
    for (int32_t i = 0; i < 300 * 2; ++i) {
        // Red holds the low byte of the pixel's index, counted along the rows of 300.
        pixels[i * 3] = static_cast<uint8_t>(i);
    }
    mWidget.init();
    const VyrnImage2D* right = mWidget.getWidgets()[0]->getTexture()->getImage();
    const uint8_t* tile = const_cast<VyrnImage2D*>(right)->getImageArray();
    // The right tile starts at column 256 of row 0, and its second row at column 256 of row 1.
    EXPECT_EQ(tile[0], static_cast<uint8_t>(256));
    // Rows of the tile are 64 pixels apart, its padded width, not 44. The value is 556 cut to a
    // byte, 44.
    EXPECT_EQ(tile[64 * 3], static_cast<uint8_t>(300 + 256));

    mWidget.setColor(0x80FFFFFF);
    mWidget.init();
    // A second init passes the new colour on but keeps the tile images, as the same pointer shows.
    EXPECT_EQ(mWidget.getWidgets()[0]->getTexture()->getImage(), right);
    EXPECT_EQ(mWidget.getWidgets()[1]->getColor(), 0x80FFFFFFu);

    mWidget.removeImages();
    for (const VyrnWidget* widget : mWidget.getWidgets()) {
        EXPECT_FALSE(widget->isValid());
    }
    // The source image is still set, so init can cut both tiles again.
    mWidget.init();
    EXPECT_EQ(tiles().size(), 2u);
}

TEST_F(WidgetTest, AWidgetWithoutAnImageReportsAndStaysEmpty) {
    VyrnWidget widget;
    widget.init(nullptr);
    EXPECT_FALSE(widget.isValid());
    mWidget.init();
    EXPECT_TRUE(mWidget.getWidgets().empty());
    // The first report comes from the single widget, the second from the custom one; both calls
    // return after reporting.
    EXPECT_THAT(mPorting.failedAssertions,
                testing::ElementsAre("image != NULL", "mpImage != NULL"));
}

TEST_F(WidgetTest, TextureCoordinatesAreTheCropWithinTheImage) {
    makeImage(64, 32);
    VyrnWidget widget(mImage);
    widget.setTextureCoord(16, 8, 32, 16);
    const float* coords = widget.getFixTextureCoord();
    // The corners come row by row as pairs: 16 / 64 and 8 / 32 give 0.25, (16 + 32) / 64 and (8 +
    // 16) / 32 give 0.75.
    EXPECT_THAT(std::vector<float>(coords, coords + 8),
                testing::ElementsAre(0.25f, 0.25f, 0.75f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f));
}

} // namespace
