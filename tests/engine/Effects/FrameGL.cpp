/*
 * Runs the engine on an offscreen GL context and gives the tests their means of reading, clearing
 * and saving the window. Setup creates the context before installing the engine with its renderer,
 * and teardown reverses that order. The helpers call GL through the engine's own function table,
 * so they work only between the two.
 */
#include "FrameGL.h"

#include <cstdlib>
#include <fstream>

#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "support/ImageFiles.h"

void FrameGLTest::SetUp() {
    uninstall();
    // Mesa reads this variable when a context is created, so it has to be set before the next
    // line.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    // A failure ends this function before the engine is installed without a context.
    ASSERT_TRUE(mContext.create(kWidth, kHeight)) << mContext.error();
    Options options = {kVyrnOptionRendererReady, 1};
    options.insert(options.end(), mOptions.begin(), mOptions.end());
    install(options);
    VyrnGraphics3D::Instance()->setDeviceDimensions(kWidth, kHeight);
    ASSERT_TRUE(pGL_impl->isProgrammable());
}

void FrameGLTest::TearDown() {
    // The engine goes first, while the context still exists for any GL objects it releases.
    uninstall();
    mContext.destroy();
}

FrameGLTest::Pixel FrameGLTest::pixelAt(int x, int y) {
    // Starts at zero, so a read that GL rejects yields zeros rather than stray values.
    uint8_t rgba[4] = {};
    pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void FrameGLTest::clearTo(float red, float green, float blue) {
    // Through the state cache, which the engine trusts to know the clear colour.
    const auto channel = [](float value) { return static_cast<uint32_t>(value * 255 + 0.5f); };
    VyrnGLRenderState::Instance()->setClearColor(0xFF000000 | channel(red) << 16 |
                                                 channel(green) << 8 | channel(blue));
    // glClear obeys the colour and depth masks, so a mask left off by an earlier draw would keep
    // old contents.
    VyrnGLRenderState::Instance()->setColorMask(true, true);
    VyrnGLRenderState::Instance()->setDepthMask(true);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void FrameGLTest::saveFrame(const std::string& name) {
    const char* folder = std::getenv("EFFECTS_FRAME_DIR");
    if (!folder) {
        return;
    }
    Picture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.channels = 4;
    // A row of 480 x 4 bytes is a multiple of four, so GL's default pack alignment adds no
    // padding.
    picture.pixels.resize(kWidth * kHeight * 4);
    pGL_impl->glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // GL reads bottom row first; a picture file starts at the top.
    const ImageBytes png = encodePng(picture.flipped());
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

int FrameGLTest::glError() {
    // glGetError also clears the flag it returns, so a second call does not repeat the same error.
    return static_cast<int>(pGL_impl->glGetError());
}

testing::AssertionResult isNear(const FrameGLTest::Pixel& actual,
                                const FrameGLTest::Pixel& expected, int tolerance) {
    for (size_t i = 0; i < actual.size(); ++i) {
        // With a tolerance of 2, a channel of 253 matches 255 and 252 does not. The channels are
        // ints, so the difference can go below zero without wrapping.
        if (expected[i] >= 0 && std::abs(actual[i] - expected[i]) > tolerance) {
            return testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                   << actual[3] << ") is not (" << expected[0] << ", " << expected[1] << ", "
                   << expected[2] << ", " << expected[3] << ")";
        }
    }
    return testing::AssertionSuccess();
}
