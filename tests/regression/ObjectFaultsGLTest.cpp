// Faults that the seeded object operations found on a real GL context, each as the shortest
// sequence of calls that shows it. The engine runs with its heap off, as the operations run it.

#include <GLES2/gl2.h>

#include <cstdlib>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnFixedFunction.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "OffscreenContext.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnWorld.h"
#include "support/EngineTest.h"

namespace {

constexpr int kSide = 16;

/// With the fixed-function emulation's program built, or not.
class ObjectFaultsGLTest : public EngineTest, public testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        uninstall();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        ASSERT_TRUE(mContext.create(kSide, kSide)) << mContext.error();
        install({kVyrnOptionEngineHeap, 0, kVyrnOptionFixedFunction, GetParam()});
        VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
        graphics->refreshRenderImplementation();
        graphics->setDeviceDimensions(kSide, kSide);
    }

    void TearDown() override {
        uninstall();
        mContext.destroy();
    }

    void loseContext() {
        mContext.destroy();
        ASSERT_TRUE(mContext.create(kSide, kSide)) << mContext.error();
        VyrnGraphics3D::Instance()->refreshContext();
    }

    OffscreenContext mContext;
};

// A new context starts with no program in use, but the emulation still took the one last in use
// in the lost context for current, here the 2D layers' program. Its state went to whatever that
// name stood for in the new context: to no program once the built-in program was relinked under
// it, to a shader, or to another program.
TEST_P(ObjectFaultsGLTest, AfterALossTheEmulationWritesStateOnlyToTheProgramInUse) {
    const std::vector<uint8_t> texels(4 * 4 * 4, 200);
    VyrnImage2D image(VyrnImageBase::kRGBA, 4, 4, texels.data());
    VyrnTexture2D texture(&image);
    VyrnGraphics2D::Instance()->render();
    ASSERT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    loseContext();
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint inUse = -1;
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    EXPECT_EQ(static_cast<GLint>(currentShaderProgram), inUse);

    const uint8_t patch[4] = {10, 20, 30, 40};
    VyrnImage2D part(VyrnImageBase::kRGBA, 1, 1, patch);
    texture.replaceSubImage(&part, 1, 1);
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    VyrnCamera camera;
    camera.setPerspective(60, 1, 0.5f, 10);
    camera.setTranslation(0, 0, 2);
    VyrnLight light;
    VyrnWorld world;
    world.addChild(&camera);
    world.addChild(&light);
    world.setActiveCamera(&camera);
    VyrnGraphics3D::Instance()->render(&world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    world.removeChild(&light);
    world.removeChild(&camera);
}

INSTANTIATE_TEST_SUITE_P(FixedFunction, ObjectFaultsGLTest, testing::Values(0, 1));

} // namespace
