/*
 * Draws a tiled image through the visitor and reads pixels back to see that tiles land where their
 * corners say. Textures must be made in the visitor before tiles can name them, and the test
 * deletes them itself once the pixels are read.
 */
#include <vector>

#include "RenderGL.h"

#include "GL/VYRN_gl_implementation.h"
#include "Image/VyrnImageBase.h"
#include "Image/VyrnTiledImage.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

using TileGLTest = RenderGLTest;

/// A texture of one colour that needs no mipmaps.
int32_t solidTexture(VyrnVisitor& visitor, uint8_t r, uint8_t g, uint8_t b) {
    const int32_t name = visitor.addTexture();
    const std::vector<uint8_t> pixels = {r, g, b, r, g, b, r, g, b, r, g, b};
    visitor.bindTextureBuffer(name, pixels.data(), VyrnImageBase::kRGB, 2, 2);
    // The default minifying filter reads mipmaps, and with just one level loaded the texture would
    // be incomplete and not show its colour.
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// The strip spans the full height; corners and texture coordinates run in the same order, bottom
// pair first.
VyrnTiledImage::Tile tileBetween(int32_t texture, float left, float right) {
    return {texture,
            {{left, -1, 0}, {right, -1, 0}, {left, 1, 0}, {right, 1, 0}},
            {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
}

// Each tile shows its own texture at its own place, over whatever the depth buffer holds.
TEST_F(TileGLTest, ATiledImageDrawsEveryTileWithItsTexture) {
    setUpRenderer();
    VyrnVisitor& visitor = *VyrnGraphics3D::Instance()->getVisitor();
    VyrnTiledImage image(false);
    int32_t red = solidTexture(visitor, 255, 0, 0);
    int32_t green = solidTexture(visitor, 0, 255, 0);
    ASSERT_TRUE(image.addTile(tileBetween(red, -1, 0)));
    ASSERT_TRUE(image.addTile(tileBetween(green, 0, 0.5f)));
    pGL_impl->glClearColor(0, 0, 1, 1);
    // Depth 0 is the nearest value, so a usual depth test would reject the tiles.
    pGL_impl->glClearDepthf(0);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    visitor.drawTileImage(&image);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    // On a view 64 pixels wide, red covers x 0 to 32, green 32 to 48, and the blue clear colour
    // stays from 48 on.
    EXPECT_TRUE(isNear(pixelAt(16, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(40, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(56, 32), {0, 0, 255, 255}));
    visitor.deleteTexture(red);
    visitor.deleteTexture(green);
    // The clear depth is context state and would outlast this test, so it goes back to its
    // default.
    pGL_impl->glClearDepthf(1);
}

} // namespace
