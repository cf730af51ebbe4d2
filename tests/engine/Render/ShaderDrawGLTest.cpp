#include "RenderGL.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Image/VyrnBMPImage.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTGAImage.h"
#include "Image/VyrnTexture2D.h"
#include "Image/VyrnTextureCube.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"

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

// A broken shader is logged and its submesh left out; the rest of the frame still draws.
TEST_F(ShaderDrawGLTest, ASubmeshWithoutAWorkingProgramIsSkipped) {
    ModelFile model;
    const RecordIndex red = addColor(model, {1, 0, 0, 1});
    const RecordIndex broken = model.add(
        addShaders(model, "attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n",
                   "void main() { gl_FragColor = undeclared; }\n", {}));
    VertexShaderRecord stray;
    stray.source = "void main() {}\n";
    ShaderAppearanceRecord misnamed;
    // An index that names a shader where a program belongs.
    misnamed.program = model.add(stray);
    const RecordIndex unbound = model.add(misnamed);
    VyrnWorld* world = load(
        writeModel(model, {addQuad(model, 1, -1, 0, 0, broken), addQuad(model, 1, 1, 0, 0, unbound),
                           addQuad(model, 1, 0, 1, 0, red)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    EXPECT_GT(mPorting.countLogLines("does not compile"), 0);
    EXPECT_GT(mPorting.countLogLines("does not link"), 0);
    // The program that does not link has the name 0, the one that does a name of its own.
    std::vector<int32_t> names;
    for (VyrnObject3D* object : mObjects) {
        if (object->getType() == Object3DType::kShaderProgram) {
            names.push_back(static_cast<VyrnShaderProgram*>(object)->getProgramID());
        }
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(std::min(names[0], names[1]), 0);
    EXPECT_GT(std::max(names[0], names[1]), 0);
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(16, 32), kBackground));
    EXPECT_TRUE(isNear(pixelAt(48, 32), kBackground));
    EXPECT_TRUE(isNear(pixelAt(32, 48), kRed));
}

// An attribute that a vertex buffer holds as a constant reaches the shader as that constant.
TEST_F(ShaderDrawGLTest, AConstantAttributeReachesTheShader) {
    ModelFile model;
    const RecordIndex tinted = model.add(addShaders(
        model,
        "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
        "attribute vec4 a_tint;\nvarying vec4 v_tint;\n"
        "void main() { v_tint = a_tint; gl_Position = u_modelViewProjection * a_position; }\n",
        "precision mediump float;\nvarying vec4 v_tint;\n"
        "void main() { gl_FragColor = v_tint; }\n",
        {}));
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, tinted, 5)}));
    ASSERT_NE(world, nullptr);
    auto* square = static_cast<VyrnMesh*>(world->find(5));
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(square->getVertexBuffer()->setAttribute("a_tint", 0.2f, 0.6f, 1.0f, 1.0f));
    setUpRenderer();

    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(32, 32), {51, 153, 255, 255}));
    EXPECT_TRUE(isNear(pixelAt(8, 8), kBackground));
}

constexpr char kTintVertex[] =
    "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
    "attribute vec4 a_tint;\nvarying vec4 v_tint;\n"
    "void main() { v_tint = a_tint; gl_Position = u_modelViewProjection * a_position; }\n";
constexpr char kTintFragment[] =
    "precision mediump float;\nvarying vec4 v_tint;\n"
    "void main() { gl_FragColor = v_tint; }\n";

// An image that fails to decode leaves its code, which the frame neither stops at nor takes away.
TEST_F(ShaderDrawGLTest, AFailedImageLoadBeforeTheFrameStopsNoDrawing) {
    ModelFile model;
    const RecordIndex red = addColor(model, {1, 0, 0, 1});
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, red)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    const uint8_t notAnImage[64] = {1, 2, 3};
    VyrnTGAImage tga;
    VyrnBMPImage bmp;
    for (VyrnFormatedImage* image : std::initializer_list<VyrnFormatedImage*>{&tga, &bmp}) {
        SCOPED_TRACE(image == &tga ? "TGA" : "BMP");
        ASSERT_FALSE(image->load(notAnImage, sizeof notAnImage));
        ASSERT_TRUE(isErrorPending());

        VyrnGraphics3D::Instance()->render(world);
        EXPECT_EQ(glError(), GL_NO_ERROR);
        EXPECT_TRUE(isNear(pixelAt(32, 32), kRed));
        EXPECT_EQ(takeError(), kErrMalformedData);
    }
}

// A mesh whose bound attribute array is shorter than its strips is refused alone: the square behind
// it, drawn after it in the same scope, still shows, and the frame reports the refusal.
TEST_F(ShaderDrawGLTest, AMeshRefusedForAShortArrayCostsOnlyItself) {
    ModelFile model;
    const RecordIndex tinted = model.add(addShaders(model, kTintVertex, kTintFragment, {}));
    VyrnWorld* world = load(writeModel(
        model, {addQuad(model, 1, -1, 0, 0.5f, tinted, 5), addQuad(model, 1, 1, 0, 0, tinted, 6)}));
    ASSERT_NE(world, nullptr);
    auto* refused = static_cast<VyrnMesh*>(world->find(5));
    auto* drawn = static_cast<VyrnMesh*>(world->find(6));
    ASSERT_NE(refused, nullptr);
    ASSERT_NE(drawn, nullptr);
    auto* one = VyrnVertexArray::create(1, 4, VyrnVertexArray::kFloat);
    ASSERT_NE(one, nullptr);
    mObjects.push_back(one);
    ASSERT_TRUE(refused->getVertexBuffer()->setAttribute("a_tint", one, 0, 0));
    ASSERT_TRUE(drawn->getVertexBuffer()->setAttribute("a_tint", 0.2f, 0.6f, 1.0f, 1.0f));
    setUpRenderer();

    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    const int32_t code = takeError();
    EXPECT_TRUE(code == kErrStripBeyondVertices || code == kErrIndexBeyondVertices) << code;
    EXPECT_TRUE(isNear(pixelAt(48, 32), {51, 153, 255, 255}));
    EXPECT_TRUE(isNear(pixelAt(14, 32), kBackground));
}

// Nothing uploads mipmaps, so no level filter asks GL for them: a minified texture shows whatever
// its level filter, where a mipmap filter without mipmaps would sample black.
TEST_F(ShaderDrawGLTest, AMinifiedTextureIgnoresItsLevelFilter) {
    ModelFile model;
    const RecordIndex appearance = model.add(addShaders(
        model,
        "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
        "varying vec2 v_at;\n"
        "void main() { v_at = a_position.xy; gl_Position = u_modelViewProjection * a_position; }\n",
        "precision mediump float;\nuniform sampler2D u_texture;\nvarying vec2 v_at;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_at); }\n",
        {}));
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, appearance)}));
    ASSERT_NE(world, nullptr);
    VyrnShaderUniforms* uniforms = loadedUniforms();
    ASSERT_NE(uniforms, nullptr);
    // Of 256 texels across, on a square 32 pixels wide.
    const std::vector<uint8_t> white(256 * 256 * 3, 255);
    VyrnImage2D image(VyrnImageBase::kRGB, 256, 256, white.data());
    VyrnTexture2D texture(&image);
    const int32_t index = uniforms->addUniform("u_texture", VyrnShaderVariable::kSampler2D, 0);
    uniforms->setUniformValue(index, &texture);
    setUpRenderer();
    for (const auto imageFilter : {VyrnTexture::kFilterLinear, VyrnTexture::kFilterNearest}) {
        for (const auto levelFilter : {VyrnTexture::kFilterBaseLevel, VyrnTexture::kFilterLinear,
                                       VyrnTexture::kFilterNearest}) {
            SCOPED_TRACE(testing::Message() << imageFilter << " " << levelFilter);
            texture.setFiltering(levelFilter, imageFilter);
            VyrnGraphics3D::Instance()->render(world);
            EXPECT_EQ(glError(), GL_NO_ERROR);
            EXPECT_TRUE(isNear(pixelAt(32, 32), {255, 255, 255, 255}));
        }
    }
    uniforms->setUniformValue(index, static_cast<VyrnTexture*>(nullptr));
}

// A sampler array takes as many units as GL has, and at most 8: the elements past those keep 0.
TEST_F(ShaderDrawGLTest, ASamplerArrayTakesAtMostEightUnits) {
    ModelFile model;
    const RecordIndex appearance = model.add(addShaders(
        model,
        "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
        "void main() { gl_Position = u_modelViewProjection * a_position; }\n",
        "precision mediump float;\nuniform sampler2D u_many[10];\n"
        "void main() {\n"
        "    vec4 sum = vec4(0.0);\n"
        "    for (int i = 0; i < 10; ++i) { sum += texture2D(u_many[i], vec2(0.5)) * 0.1; }\n"
        "    gl_FragColor = vec4(sum.rgb, 1.0);\n"
        "}\n",
        {}));
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, appearance)}));
    ASSERT_NE(world, nullptr);
    VyrnShaderUniforms* uniforms = nullptr;
    VyrnShaderProgram* program = nullptr;
    for (VyrnObject3D* object : mObjects) {
        if (object->getType() == Object3DType::kShaderUniforms) {
            uniforms = static_cast<VyrnShaderUniforms*>(object);
        } else if (object->getType() == Object3DType::kShaderProgram) {
            program = static_cast<VyrnShaderProgram*>(object);
        }
    }
    ASSERT_NE(uniforms, nullptr);
    ASSERT_NE(program, nullptr);
    const uint8_t white[3] = {255, 255, 255};
    VyrnImage2D image(VyrnImageBase::kRGB, 1, 1, white);
    VyrnTexture2D texture(&image);
    VyrnTexture* textures[10];
    std::fill(std::begin(textures), std::end(textures), &texture);
    const int32_t index = uniforms->addUniform("u_many", VyrnShaderVariable::kSampler2D, 10);
    uniforms->setUniformValueArray(index, textures, 10);
    setUpRenderer();
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    const GLint taken = std::min(units, 8);

    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    const auto name = static_cast<GLuint>(program->getProgramID());
    for (GLint i = 0; i < 10; ++i) {
        const std::string element = "u_many[" + std::to_string(i) + "]";
        GLint unit = -1;
        glGetUniformiv(name, glGetUniformLocation(name, element.c_str()), &unit);
        EXPECT_EQ(unit, i < taken ? i : 0) << element;
    }
    // The elements left at 0 read the same white texture as the others.
    EXPECT_TRUE(isNear(pixelAt(32, 32), {255, 255, 255, 255}, 3));
    for (VyrnTexture*& each : textures) {
        each = nullptr;
    }
    uniforms->setUniformValueArray(index, textures, 10);
}

// OpenGL ES refuses to draw while a sampler2D and a samplerCube read one unit. A cube sampler that
// has nothing to read, whichever comes first, leaves the plain one its texture and the mesh drawn.
TEST_F(ShaderDrawGLTest, ASamplerWithoutATextureLeavesTheOtherTypesUnitAlone) {
    enum class CubeValue { kNone, kPlainTexture, kCubeWithoutImages };
    const uint8_t green[3] = {0, 255, 0};
    VyrnImage2D image(VyrnImageBase::kRGB, 1, 1, green);
    VyrnTexture2D plain(&image);
    VyrnTexture2D wrongKind(&image);
    VyrnTextureCube empty;
    for (const bool cubeFirst : {false, true}) {
        for (const CubeValue value :
             {CubeValue::kNone, CubeValue::kPlainTexture, CubeValue::kCubeWithoutImages}) {
            SCOPED_TRACE(testing::Message()
                         << "cube first " << cubeFirst << ", value " << static_cast<int>(value));
            ModelFile model;
            const RecordIndex appearance = model.add(addShaders(
                model,
                "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
                "void main() { gl_Position = u_modelViewProjection * a_position; }\n",
                "precision mediump float;\nuniform sampler2D u_plain;\n"
                "uniform samplerCube u_cube;\n"
                "void main() {\n"
                "    vec4 sky = textureCube(u_cube, vec3(1.0, 0.0, 0.0));\n"
                "    gl_FragColor = vec4(texture2D(u_plain, vec2(0.5)).rgb + sky.rgb, 1.0);\n"
                "}\n",
                {}));
            deleteObjects(mObjects);
            VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, appearance)}));
            ASSERT_NE(world, nullptr);
            VyrnShaderUniforms* uniforms = loadedUniforms();
            ASSERT_NE(uniforms, nullptr);
            const auto addCube = [&] {
                const int32_t index =
                    uniforms->addUniform("u_cube", VyrnShaderVariable::kSamplerCube, 0);
                if (value == CubeValue::kPlainTexture) {
                    uniforms->setUniformValue(index, &wrongKind);
                } else if (value == CubeValue::kCubeWithoutImages) {
                    uniforms->setUniformValue(index, &empty);
                }
            };
            if (cubeFirst) {
                addCube();
            }
            const int32_t index =
                uniforms->addUniform("u_plain", VyrnShaderVariable::kSampler2D, 0);
            uniforms->setUniformValue(index, &plain);
            if (!cubeFirst) {
                addCube();
            }
            setUpRenderer();

            VyrnGraphics3D::Instance()->render(world);
            EXPECT_EQ(glError(), GL_NO_ERROR);
            EXPECT_TRUE(isNear(pixelAt(32, 32), {0, 255, 0, 255}));
            EXPECT_TRUE(isNear(pixelAt(8, 8), kBackground));
            // The uniforms name textures of this test, which go before the objects do.
            uniforms->setUniformValue(uniforms->getUniformID("u_plain"),
                                      static_cast<VyrnTexture*>(nullptr));
            uniforms->setUniformValue(uniforms->getUniformID("u_cube"),
                                      static_cast<VyrnTexture*>(nullptr));
        }
    }
}

// A uniform value whose type or count differs from the shader's declaration is left out, as GL
// would refuse it and report that after the frame; the values that fit still reach the shader.
TEST_F(ShaderDrawGLTest, AUniformThatDiffersFromItsDeclarationIsLeftOut) {
    ModelFile model;
    const RecordIndex appearance = model.add(addShaders(
        model,
        "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
        "void main() { gl_Position = u_modelViewProjection * a_position; }\n",
        "precision mediump float;\nuniform vec4 u_color;\nuniform vec4 u_tint;\n"
        "uniform int u_flag;\nuniform float u_single;\nuniform float u_three[3];\n"
        "void main() {\n"
        "    gl_FragColor = u_color + u_tint + vec4(float(u_flag) + u_single + u_three[2]);\n"
        "}\n",
        {}));
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 2, 0, 0, 0, appearance)}));
    ASSERT_NE(world, nullptr);
    VyrnShaderUniforms* uniforms = loadedUniforms();
    ASSERT_NE(uniforms, nullptr);
    uniforms->setUniformValue(uniforms->addUniform("u_color", VyrnShaderVariable::kVec4, 0), 1.0f,
                              0.0f, 0.0f, 1.0f);
    // A float against a vec4, a vec4 against an int, an array of three against one value.
    uniforms->setUniformValue(uniforms->addUniform("u_tint", VyrnShaderVariable::kFloat, 0), 1.0f);
    uniforms->setUniformValue(uniforms->addUniform("u_flag", VyrnShaderVariable::kVec4, 0), 1.0f,
                              1.0f, 1.0f, 1.0f);
    const float three[3] = {1, 1, 1};
    uniforms->setUniformValueArray(uniforms->addUniform("u_single", VyrnShaderVariable::kFloat, 3),
                                   three, 3);
    // An array given whole is what GL takes.
    const float last[3] = {0, 0, 0};
    uniforms->setUniformValueArray(uniforms->addUniform("u_three", VyrnShaderVariable::kFloat, 3),
                                   last, 3);
    setUpRenderer();

    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(32, 32), kRed));
}

} // namespace
