/*
 * Installs the engine without options on a real offscreen OpenGL ES context and checks that
 * renderer and fixed-function program come up and go away again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Core/VyrnMemoryUnit.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnFixedFunction.h"
#include "OffscreenContext.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "support/EngineTest.h"

namespace {

class StartupGLTest : public EngineTest {
protected:
    void SetUp() override {
        // The fixture's engine goes first, so that the next installation happens with the context
        // already there.
        uninstall();
        // Mesa reads this variable when a context is made, so it must be set before create.
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        ASSERT_TRUE(mContext.create(16, 16)) << mContext.error();
    }

    OffscreenContext mContext;
};

TEST_F(StartupGLTest, WithoutOptionsTheRendererAndTheFixedFunctionProgramAreReady) {
    // The second round shows that removal leaves nothing that hinders a new start.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Null instead of an option list means defaults throughout, including a ready renderer.
        vyrnSetPorting(&mPorting, nullptr);
        VyrnGraphics3D* context = VyrnGraphics3D::Instance();
        for (const VyrnGraphicsProperty property :
             {kPropParticlesEnabled, kPropFixedFunctionEnabled, kPropRendererReady}) {
            EXPECT_EQ(context->getProperty(property), 1) << property;
        }
        EXPECT_NE(pGL_impl->getName(), nullptr);
        EXPECT_TRUE(pGL_impl->isProgrammable());
        EXPECT_NE(FFXProgramIndex, 0U);
        EXPECT_EQ(currentMemoryUnit()->basicPoolSize(), 2048000);

        uninstall();
        EXPECT_EQ(VyrnGraphics3D::existing(), nullptr);
        EXPECT_EQ(VyrnGLRenderState::existing(), nullptr) << "the visitor takes it along";
    }
}

} // namespace
