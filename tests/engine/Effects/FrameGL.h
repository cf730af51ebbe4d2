#pragma once

#include <array>
#include <string>

#include "GL/VyrnGLTypes.h"
#include "OffscreenContext.h"
#include "support/EngineTest.h"

/// The engine on a real GL context of the globe's screen size, with the renderer set up.
///
/// Setting EFFECTS_FRAME_DIR to a folder keeps a PNG of every frame that a test saves there.
class FrameGLTest : public EngineTest {
public:
    using Pixel = std::array<int, 4>;

protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 800;

    /// Key, value, ... over the renderer and no particles.
    explicit FrameGLTest(const Options& options = {}) : mOptions(options) {}

    void SetUp() override;
    void TearDown() override;

    /// From the bottom left corner, as GL counts.
    static Pixel pixelAt(int x, int y);
    /// Clears the window to an opaque colour.
    static void clearTo(float red, float green, float blue);
    static void saveFrame(const std::string& name);
    static int glError();

    OffscreenContext mContext;

private:
    Options mOptions;
};

/// Channel by channel within a tolerance; a negative expected channel may be anything.
testing::AssertionResult isNear(const FrameGLTest::Pixel& actual,
                                const FrameGLTest::Pixel& expected, int tolerance = 2);
