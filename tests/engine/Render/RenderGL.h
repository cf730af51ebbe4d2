#pragma once

#include <array>
#include <string>
#include <vector>

#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "OffscreenContext.h"
#include "Scene/VyrnObject3D.h"
#include "support/EngineTest.h"

class VyrnShaderUniforms;
class VyrnWorld;

/// Red, green, blue and alpha.
using Pixel = std::array<int, 4>;

/// The engine as the scene player installs it, on a real GL context whose renderer a test sets up
/// when it chooses to. A square window, so that a camera with a field of view of 90 degrees two
/// units before the origin sees from -2 to 2 on both axes.
class RenderGLTest : public EngineTest {
protected:
    static constexpr int kSide = 64;

    explicit RenderGLTest(const Options& options = {}) : mOptions(options) {}

    void SetUp() override;
    void TearDown() override;

    /// As the first scene load does it.
    static void setUpRenderer();
    /// Destroys the context and makes a new one, as a device that drops it.
    void loseContext();

    /// A world with a camera at (0, 0, 2) looking down -z, and the background colour. The meshes
    /// are added to it. Returns the file's name in the loader's folder.
    std::string writeModel(ModelFile& model, const std::vector<RecordIndex>& meshes,
                           uint32_t background = 0xFF000040);
    /// Loads the file into mObjects and gives its world.
    VyrnWorld* load(const std::string& path);
    /// The last set of shader uniforms that mObjects holds, or null.
    VyrnShaderUniforms* loadedUniforms() const;

    /// From the bottom left corner, as GL counts.
    static Pixel pixelAt(int x, int y);
    static std::vector<uint8_t> frame();
    static int glError();
    /// Keeps a PNG of the frame in RENDER_FRAME_DIR, when that is set.
    static void saveFrame(const std::string& name);

    OffscreenContext mContext;
    VyrnObjectList mObjects;

private:
    Options mOptions;
};

/// A mesh of a square of that side, centred on (x, y, z).
RecordIndex addQuad(ModelFile& model, float side, float x, float y, float z, RecordIndex appearance,
                    int32_t userId = 0);
/// A flat shader of one colour in a layer, blended by alpha when it is not opaque.
RecordIndex addColor(ModelFile& model, const Float4& rgba, int32_t layer = 0,
                     bool testsDepth = true);

testing::AssertionResult isNear(const Pixel& actual, const Pixel& expected, int tolerance = 1);
