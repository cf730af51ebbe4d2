/*
 * Exercises the table of GL functions behind pGL_impl, first in its default state and then, after
 * setUpRenderer, with the renderer that emulates the fixed-function pipeline on OpenGL ES 2.0. The
 * tests compare three things: the answers of the table, the emulation's own variables such as
 * currentShaderProgram, and what GL itself reports or draws. Pixels are read back from the centre
 * of the target where a value can only be seen through a shader. The matrix stack test calls the
 * emulation's functions directly and needs no renderer.
 */
#include <initializer_list>

#include "RenderGL.h"

#include "GL/VYRN_PowerVR_GLES_2_0.h"
#include "GL/VyrnFixedFunction.h"
#include "GL/VyrnNoiseEffect.h"
#include "Render/VyrnGraphics3D.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"
#include "support/ImageFiles.h"
#include "support/SteppedClock.h"

namespace {

// Hands the fixed-function option to the base fixture for every test here. FFXProgramIndex, which
// several tests compare with, is expected to be nonzero once setUpRenderer has run with it.
class BackEndGLTest : public RenderGLTest {
protected:
    BackEndGLTest() : RenderGLTest({kVyrnOptionFixedFunction, 1}) {}
};

// Runs without setUpRenderer on purpose, since that call would replace the default table. Even
// glGetUniformLocation answers 0 here, not the -1 that GL uses for an unknown name.
TEST_F(BackEndGLTest, TheDefaultTableReachesNoGLAndAnswersZero) {
    EXPECT_EQ(pGL_impl->getName(), nullptr);
    EXPECT_FALSE(pGL_impl->isProgrammable());
    EXPECT_EQ(pGL_impl->glCreateShader(GL_VERTEX_SHADER), 0u);
    EXPECT_EQ(pGL_impl->glCreateProgram(), 0u);
    EXPECT_EQ(pGL_impl->glGetUniformLocation(1, "u"), 0);
    // The values 0 and 3 name no renderer the test expects to be enabled, and they must be
    // answered with false just like the software renderer.
    EXPECT_FALSE(VYRN_IsEnabled(static_cast<eRendererMethod>(0)));
    EXPECT_FALSE(VYRN_IsEnabled(kRendererSoftware));
    EXPECT_TRUE(VYRN_IsEnabled(kRendererOpenGLES));
    EXPECT_FALSE(VYRN_IsEnabled(static_cast<eRendererMethod>(3)));
    VYRN_CleanGLAPI(nullptr);
    EXPECT_EQ(gles_glBuild2DMipmaps(GL_TEXTURE_2D, 3, 4, 4, GL_RGB, nullptr), 0);
}

TEST_F(BackEndGLTest, FixedFunctionCapabilitiesStayWithTheEmulation) {
    setUpRenderer();
    ASSERT_STREQ(pGL_impl->getName(), "POWERVR_GLES_2.0");
    ASSERT_NE(FFXProgramIndex, 0u);
    // OpenGL ES 2.0 would record an invalid enumerant for these.
    for (const GLenum capability :
         std::initializer_list<GLenum>{GL_TEXTURE_2D, GL_LIGHTING, GL_NORMALIZE, GL_FOG,
                                       GL_ALPHA_TEST, GL_COLOR_MATERIAL, GLenum{GL_LIGHT0 + 3}}) {
        pGL_impl->glEnable(capability);
        pGL_impl->glDisable(capability);
        // GL keeps an error flag until it is read, so reading it in each round ties a failure to
        // the capability that caused it.
        EXPECT_EQ(glError(), GL_NO_ERROR) << capability;
    }
    // Depth testing exists in OpenGL ES 2.0, so unlike the capabilities above it has to reach GL,
    // and the query shows that it did.
    pGL_impl->glEnable(GL_DEPTH_TEST);
    GLint enabled = 0;
    pGL_impl->glGetIntegerv(GL_DEPTH_TEST, &enabled);
    EXPECT_EQ(enabled, 1);
    pGL_impl->glDisable(GL_DEPTH_TEST);
    // The variable still holds 1 from the query before, so the 0 expected next can only come from
    // GL.
    pGL_impl->glGetIntegerv(GL_DEPTH_TEST, &enabled);
    EXPECT_EQ(enabled, 0);
}

TEST_F(BackEndGLTest, TheTableKeepsTheEmulationsBookkeepingInStep) {
    setUpRenderer();
    pGL_impl->glActiveTexture(GL_TEXTURE1);
    // The emulation counts units from 0, while GL reports the constant GL_TEXTURE1, so the two
    // checks expect different numbers for the same unit.
    EXPECT_EQ(currentActiveTextureUnit, 1);
    GLint active = 0;
    pGL_impl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    pGL_impl->glActiveTexture(GL_TEXTURE0);

    pGL_impl->setRenderingMode(kRenderingProgrammable);
    pGL_impl->glUseProgram(0);
    // Choosing the mode that is already set must not bring a program back: 0 stays current. Only
    // the change to fixed function makes the emulation's own program current, in the bookkeeping
    // and in GL alike.
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    EXPECT_EQ(currentShaderProgram, 0u);
    pGL_impl->setRenderingMode(kRenderingFixedFunction);
    EXPECT_EQ(currentShaderProgram, FFXProgramIndex);
    GLint program = 0;
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), FFXProgramIndex);
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

// Element 12 is the x translation of a column-major matrix, so it counts the translations in the
// top entry. After the loop the four levels hold 1, 2, 3 and 5.
TEST_F(BackEndGLTest, MatrixStacksIgnoreAPushBeyondTheirDepth) {
    glMatrixMode_2_0(GL_MODELVIEW);
    glLoadIdentity_2_0();
    for (int level = 0; level < 5; ++level) {
        glTranslatef_2_0(1, 0, 0);
        glPushMatrix_2_0();
    }
    // Four levels: the fourth and fifth pushes changed nothing, so the top took two translations.
    EXPECT_EQ(topMatrix(GL_MODELVIEW)[12], 5.0f);
    glPopMatrix_2_0();
    EXPECT_EQ(topMatrix(GL_MODELVIEW)[12], 3.0f);
    // Two of these four pops uncover 2 and then 1. The other two find only the bottom entry and
    // leave it as it is.
    for (int level = 0; level < 4; ++level) {
        glPopMatrix_2_0();
    }
    EXPECT_EQ(topMatrix(GL_MODELVIEW)[12], 1.0f);
    glLoadIdentity_2_0();

    glMatrixMode_2_0(GL_TEXTURE);
    glLoadIdentity_2_0();
    glTranslatef_2_0(1, 0, 0);
    EXPECT_EQ(topMatrix(GL_TEXTURE)[12], 1.0f);
    // Neither call can give a usable matrix: the rotation has an axis of length zero, and the
    // frustum has left equal to right, which would divide by zero. Both must leave the current
    // matrix unchanged.
    glRotatef_2_0(90, 0, 0, 0);
    glFrustumf_2_0(1, 1, 0, 1, 1, 2);
    EXPECT_EQ(topMatrix(GL_TEXTURE)[12], 1.0f);
    EXPECT_EQ(topMatrix(GL_TEXTURE)[0], 1.0f);
    glLoadIdentity_2_0();
    // The matrix mode is global to the emulation, so it is set back to model view for whatever
    // runs next.
    glMatrixMode_2_0(GL_MODELVIEW);
}

// A program that shows the noise time in red and the noise texture in green.
constexpr char kNoiseVertex[] =
    "attribute vec4 a_position;\n"
    "void main() { gl_Position = a_position; }\n";
// Dividing by 120 spreads the whole range of the time over the red channel, so 50 shows as 50 /
// 120 * 255, about 106.
constexpr char kNoiseFragment[] =
    "precision mediump float;\n"
    "uniform float vyrnTime;\n"
    "uniform sampler2D vyrnNoiseTex;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(vyrnTime / 120.0, texture2D(vyrnNoiseTex, vec2(0.5)).r, 0.0, 1.0);\n"
    "}\n";

// No line of this test sets vyrnTime or vyrnNoiseTex, so the colours prove that the table supplies
// both at the draw. Every byte of the noise picture is 200, hence the constant green.
TEST_F(BackEndGLTest, TheNoiseTimeRunsATenthOfTheClockAndStartsAgainAfter120) {
    setUpRenderer();
    const std::string path =
        mFolder.write("noise.png", encodePng(Picture{2, 2, 3, ImageBytes(12, 200)}));
    setNoiseTexturePath(path.c_str());
    pGL_impl->setRenderingMode(kRenderingFixedFunction);
    addNoiseEffect();

    auto* vertex = new VyrnVertexShader(kNoiseVertex, nullptr, sizeof kNoiseVertex, 0);
    auto* fragment = new VyrnFragmentShader(kNoiseFragment, nullptr, sizeof kNoiseFragment, 0);
    auto* program = new VyrnShaderProgram(vertex, fragment);
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    ASSERT_GT(name, 0u);
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    pGL_impl->glUseProgram(name);
    const GLint position = pGL_impl->glGetAttribLocation(name, "a_position");
    ASSERT_GE(position, 0);
    // The two triangles cover the whole of clip space, so the centre pixel is always drawn. GL
    // reads this array at each draw, not when the pointer is set, so it must stay alive until the
    // last one.
    static const float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    pGL_impl->glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(position));
    // The clock moves before the draw, because the pixel has to show the time after the step.
    const auto drawAfter = [](uint64_t milliseconds) {
        SteppedClock::advance(milliseconds);
        pGL_impl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        return pixelAt(kSide / 2, kSide / 2);
    };

    // 500 ms make 50 of 120; 800 more pass 120, which starts the time again.
    EXPECT_TRUE(isNear(drawAfter(500), {106, 200, 0, 255}));
    // The sum of 900 ms gives 90, and 90 / 120 * 255 is about 191. Another 400 ms would give 130,
    // and the time then starts at 0, not at the remainder of 10.
    EXPECT_TRUE(isNear(drawAfter(400), {191, 200, 0, 255}));
    EXPECT_TRUE(isNear(drawAfter(400), {0, 200, 0, 255}));
    EXPECT_EQ(glError(), GL_NO_ERROR);

    pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(position));
    setNoiseTexturePath("");
    delete program;
    delete fragment;
    delete vertex;
}

// The table makes every draw, whatever program it saw made current last: one made current by
// other means, as here by hand, is not seen by its bookkeeping.
TEST_F(BackEndGLTest, EveryDrawReachesGLWhateverProgramTheTableSaw) {
    setUpRenderer();
    constexpr char kRed[] =
        "precision mediump float;\nvoid main() { gl_FragColor = vec4(1, 0, 0, 1); }\n";
    auto* vertex = new VyrnVertexShader(kNoiseVertex, nullptr, sizeof kNoiseVertex, 0);
    auto* fragment = new VyrnFragmentShader(kRed, nullptr, sizeof kRed, 0);
    auto* program = new VyrnShaderProgram(vertex, fragment);
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    ASSERT_GT(name, 0u);
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    pGL_impl->glUseProgram(name);
    // GL still has the program in use, but the bookkeeping now says there is none. A table that
    // skipped draws for program 0 would leave the target black.
    currentShaderProgram = 0;
    const GLint position = pGL_impl->glGetAttribLocation(name, "a_position");
    ASSERT_GE(position, 0);
    static const float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const uint16_t kIndices[] = {0, 1, 2, 3};
    pGL_impl->glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 0, kQuad);
    pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(position));
    for (const bool indexed : {false, true}) {
        // Cleared to black in each round, so the red of the first draw cannot pass for that of the
        // second.
        pGL_impl->glClearColor(0, 0, 0, 1);
        pGL_impl->glClear(GL_COLOR_BUFFER_BIT);
        if (indexed) {
            pGL_impl->glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, kIndices);
        } else {
            pGL_impl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        EXPECT_TRUE(isNear(pixelAt(kSide / 2, kSide / 2), {255, 0, 0, 255})) << indexed;
    }
    EXPECT_EQ(glError(), GL_NO_ERROR);

    pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(position));
    delete program;
    delete fragment;
    delete vertex;
}

} // namespace
