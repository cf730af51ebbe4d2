#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Effects/VyrnSprite2D.h"
#include "Effects/VyrnWaterEffect.h"
#include "FrameGL.h"
#include "GL/VYRN_gl_implementation.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"

namespace {

using ShaderSource = void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*);

ShaderSource gRealShaderSource = nullptr;
std::vector<std::pair<GLuint, std::string>> gSources;

void recordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                        const GLint* lengths) {
    std::string text;
    for (GLsizei i = 0; i < count; ++i) {
        text += lengths && lengths[i] >= 0 ? std::string(strings[i], lengths[i]) : strings[i];
    }
    gSources.emplace_back(shader, text);
    gRealShaderSource(shader, count, strings, lengths);
}

/// Every program of the engine built: the fixed-function emulation, the 2D quads and YCrCb
/// frames, the billboards, the particles and the water.
class BuiltInShadersGLTest : public FrameGLTest {
protected:
    BuiltInShadersGLTest() : FrameGLTest({kVyrnOptionParticles, 1, kVyrnOptionFixedFunction, 1}) {}

    void SetUp() override {
        FrameGLTest::SetUp();
        const uint8_t luma[4] = {};
        mFrame = new VyrnImage2D(VyrnImageBase::kLuminance, 2, 2, luma);
        mSprite = new VyrnSprite2D(mFrame, 0, 0);
        mSprite->setYCrCb(true);
        mSprite->setVisible(true);
        VyrnGraphics2D::Instance()->render(0, 127);
        mWater = new VyrnWaterEffect;
        mWater->init(kWidth, kHeight);
    }

    void TearDown() override {
        delete mWater;
        delete mSprite;
        delete mFrame;
        FrameGLTest::TearDown();
    }

    /// The texts of every shader, compiled once more as a lost context has them compiled.
    static std::vector<std::pair<GLuint, std::string>> compileAll() {
        gSources.clear();
        gRealShaderSource = pGL_impl->glShaderSource;
        pGL_impl->glShaderSource = recordShaderSource;
        VyrnGraphics3D::Instance()->refreshShaders();
        pGL_impl->glShaderSource = gRealShaderSource;
        return gSources;
    }

    /// Whether GL compiles the text, as a fragment shader, after `preamble`.
    static bool compiles(const std::string& preamble, const std::string& text) {
        const GLuint shader = pGL_impl->glCreateShader(GL_FRAGMENT_SHADER);
        const char* parts[2] = {preamble.c_str(), text.c_str()};
        pGL_impl->glShaderSource(shader, 2, parts, nullptr);
        pGL_impl->glCompileShader(shader);
        GLint compiled = GL_FALSE;
        pGL_impl->glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        pGL_impl->glDeleteShader(shader);
        return compiled == GL_TRUE;
    }

    static GLint shaderParameter(GLuint shader, GLenum parameter) {
        GLint value = 0;
        pGL_impl->glGetShaderiv(shader, parameter, &value);
        return value;
    }

    VyrnImage2D* mFrame = nullptr;
    VyrnSprite2D* mSprite = nullptr;
    VyrnWaterEffect* mWater = nullptr;
};

// GLSL ES leaves high precision in fragment shaders optional. Mesa has it, so a GPU without it is
// played by hiding the macro that announces it and by making the word highp an error: a shader
// that asks for high precision only where the macro is defined still compiles.
TEST_F(BuiltInShadersGLTest, EveryFragmentShaderCompilesWithoutHighPrecision) {
    const std::vector<std::pair<GLuint, std::string>> shaders = compileAll();
    std::set<std::string> fragments;
    for (const auto& [shader, text] : shaders) {
        EXPECT_EQ(shaderParameter(shader, GL_COMPILE_STATUS), GL_TRUE) << text;
        if (shaderParameter(shader, GL_SHADER_TYPE) == GL_FRAGMENT_SHADER) {
            fragments.insert(text);
        }
    }
    // The emulation's, the quad's, the YCrCb frame's, the billboards', the particles', and the
    // water's copy, composite, drop, step and normal-map shaders.
    EXPECT_EQ(fragments.size(), 10u);
    EXPECT_EQ(glError(), GL_NO_ERROR);

    const std::string withoutHighPrecision = "#define highp high_precision_is_absent\n";
    for (std::string text : fragments) {
        EXPECT_TRUE(compiles("", text)) << text;
        for (size_t at = text.find("GL_FRAGMENT_PRECISION_HIGH"); at != std::string::npos;
             at = text.find("GL_FRAGMENT_PRECISION_HIGH", at)) {
            text.replace(at, 3, "NO_");
        }
        EXPECT_TRUE(compiles(withoutHighPrecision, text)) << text;
    }
    // The preamble does turn high precision into an error.
    EXPECT_FALSE(compiles(withoutHighPrecision, "precision highp float;\nvoid main() {}\n"));
    EXPECT_TRUE(compiles(withoutHighPrecision, "precision mediump float;\nvoid main() {}\n"));
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

} // namespace
