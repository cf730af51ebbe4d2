#include "RenderGL.h"

#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnWorld.h"

namespace {

constexpr Pixel kBackground = {0, 0, 0x40, 0xFF};
constexpr Pixel kRed = {255, 0, 0, 255};

using ShaderDrawGLTest = RenderGLTest;

// The camera sees from -2 to 2 at the origin, so a square of side 2 there covers pixels 16 to 47.
TEST_F(ShaderDrawGLTest, ModelLoadedBeforeSetUpDrawsTheComputedSquare) {
    ModelFile model;
    const RecordIndex red = addColor(model, {1, 0, 0, 1});
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, red)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();

    VyrnGraphics3D::Instance()->render(world);
    saveFrame("square");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    for (const auto& [x, y] : {std::pair{16, 16}, {47, 47}, {16, 47}, {32, 32}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), kRed)) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{15, 32}, {48, 32}, {32, 15}, {32, 48}, {0, 0}}) {
        EXPECT_TRUE(isNear(pixelAt(x, y), kBackground)) << x << ", " << y;
    }
}

} // namespace
