#include <GLES2/gl2.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "RenderGL.h"

#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTextureCube.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"
#include "Shader/VyrnVertexShader.h"
#include "support/LiveGLObjects.h"

namespace {

/// Two texels of each row take 9 bytes, which GL's default alignment of 4 would misread.
constexpr uint8_t kTexels[2][3][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                      {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};

constexpr char kVertex[] =
    "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
    "void main() { gl_Position = u_modelViewProjection * a_position; }\n";

class ContextLossGLTest : public RenderGLTest {
protected:
    using RenderGLTest::RenderGLTest;

    VyrnWorld* loadScene() {
        std::ofstream(mFolder.path() + "/texels.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(kTexels), sizeof kTexels);
        ModelFile model;
        const RecordIndex texture = addTexture(model, "texels.raw", 3, 2, ImageRecord::kRgb);
        // Of one length, so that only their kind and text tell the two apart.
        const RecordIndex yellow = model.add(addShaders(
            model, kVertex, "void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }\n", {}));
        const RecordIndex cyan = model.add(addShaders(
            model, kVertex, "void main() { gl_FragColor = vec4(0.0, 1.0, 1.0, 1.0); }\n", {}));
        VyrnMyLoader::Instance()->setDropPixels(true);
        return load(writeModel(
            model, {addQuad(model, 1, -1, 1, 0, addTexturedShader(model, texture)),
                    addQuad(model, 1, 1, -1, 0, yellow), addQuad(model, 1, -1, -1, 0, cyan)}));
    }

    /// The square at (-1, 1) covers pixels 8 to 23 across and 40 to 55 up.
    static void expectScene() {
        const int columns[3] = {10, 15, 21};
        const int rows[2] = {43, 52};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                const uint8_t* texel = kTexels[row][column];
                EXPECT_TRUE(isNear(pixelAt(columns[column], rows[row]),
                                   {texel[0], texel[1], texel[2], 255}))
                    << row << ", " << column;
            }
        }
        EXPECT_TRUE(isNear(pixelAt(48, 16), {255, 255, 0, 255}));
        EXPECT_TRUE(isNear(pixelAt(16, 16), {0, 255, 255, 255}));
    }

    /// Far more textures than the scene has, so that the host's hold every name the engine had.
    static constexpr GLsizei kHostTextures = 16;

    /// Textures of one magenta texel, as the host of a new context may make before the engine's.
    static std::vector<GLuint> makeHostTextures() {
        std::vector<GLuint> textures(kHostTextures);
        glGenTextures(kHostTextures, textures.data());
        const uint8_t magenta[4] = {255, 0, 255, 255};
        for (const GLuint texture : textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        return textures;
    }
};

TEST_F(ContextLossGLTest, ANewContextShowsTheSamePixelsAfterARefresh) {
    VyrnWorld* world = loadScene();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    saveFrame("before-loss");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectScene();
    const std::vector<uint8_t> before = frame();
    VyrnImage2D* image = nullptr;
    for (VyrnObject3D* object : mObjects) {
        if (object->getType() == Object3DType::kImage2D) {
            image = static_cast<VyrnImage2D*>(object);
        }
    }
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->hasPixels());

    loseContext();
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->render(world);
    saveFrame("after-loss");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectScene();
    EXPECT_EQ(frame(), before);
    // Read again from its file for the upload, the image dropped its pixels once more.
    EXPECT_FALSE(image->hasPixels());
}

TEST_F(ContextLossGLTest, ASecondSetUpAfterALossRebuildsTheBackEndToo) {
    VyrnWorld* world = loadScene();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    loseContext();
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectScene();
}

// A refresh, or a second set-up, in the context that is still current makes every program,
// shader and texture anew; those it replaces are deleted, so that the scene holds as many GL
// objects as before, however often the host asks.
// A program borrows its shaders, which may go first: it then forgets them, draws on with what it
// had linked, and is not linked again.
TEST_F(ContextLossGLTest, AProgramWhoseShaderIsGoneForgetsItAndIsNotLinkedAgain) {
    constexpr char kFragment[] = "void main() { gl_FragColor = vec4(1.0); }\n";
    setUpRenderer();
    for (const bool vertexGoes : {true, false}) {
        SCOPED_TRACE(vertexGoes ? "vertex shader" : "fragment shader");
        auto* vertex = new VyrnVertexShader(kVertex, nullptr, sizeof kVertex, 0);
        auto* fragment = new VyrnFragmentShader(kFragment, nullptr, sizeof kFragment, 0);
        auto* program = new VyrnShaderProgram(vertex, fragment);
        ASSERT_GT(program->getProgramID(), 0);
        if (vertexGoes) {
            delete std::exchange(vertex, nullptr);
        } else {
            delete std::exchange(fragment, nullptr);
        }
        EXPECT_EQ(program->getVertexShader(), vertex);
        EXPECT_EQ(program->getFragmentShader(), fragment);
        EXPECT_GT(program->getProgramID(), 0);
        VyrnGraphics3D::Instance()->refreshContext();
        EXPECT_EQ(program->getProgramID(), VyrnShaderProgram::kNotLinked);
        EXPECT_EQ(glError(), GL_NO_ERROR);
        delete program;
        delete vertex;
        delete fragment;
    }
}

TEST_F(ContextLossGLTest, RefreshesInTheSameContextLeaveNoObjectsBehind) {
    VyrnWorld* world = loadScene();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    const std::vector<uint8_t> before = frame();
    const LiveGLObjects built = LiveGLObjects::now();
    EXPECT_GE(built.programs, 4);
    EXPECT_GE(built.textures, 1);

    for (const bool setUpAgain : {false, true}) {
        for (int i = 0; i < 3; ++i) {
            if (setUpAgain) {
                setUpRenderer();
            } else {
                VyrnGraphics3D::Instance()->refreshContext();
            }
        }
        VyrnGraphics3D::Instance()->render(world);
        EXPECT_EQ(LiveGLObjects::now(), built) << (setUpAgain ? "set up again" : "refreshed");
        EXPECT_EQ(takeError(), 0);
        EXPECT_EQ(glError(), GL_NO_ERROR);
        EXPECT_EQ(frame(), before);
    }
}

// In a new context the names of the lost one may already belong to others, such as the host's
// own objects: a refresh leaves them alone.
TEST_F(ContextLossGLTest, ARefreshInANewContextDeletesNoneOfItsObjects) {
    VyrnWorld* world = loadScene();
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    const std::vector<uint8_t> before = frame();
    const LiveGLObjects built = LiveGLObjects::now();

    loseContext();
    // The host's objects take the names that the engine had.
    std::vector<GLuint> programsAndShaders;
    for (int i = 0; i < built.programs + built.shaders; ++i) {
        programsAndShaders.push_back(i % 2 == 0 ? glCreateProgram()
                                                : glCreateShader(GL_FRAGMENT_SHADER));
    }
    std::vector<GLuint> textures(static_cast<size_t>(built.textures));
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (const GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    const LiveGLObjects host = LiveGLObjects::now();

    for (int i = 0; i < 2; ++i) {
        VyrnGraphics3D::Instance()->refreshContext();
    }
    VyrnGraphics3D::Instance()->render(world);
    for (const GLuint name : programsAndShaders) {
        EXPECT_TRUE(glIsProgram(name) || glIsShader(name)) << name;
    }
    for (const GLuint texture : textures) {
        EXPECT_TRUE(glIsTexture(texture)) << texture;
    }
    const LiveGLObjects live = LiveGLObjects::now();
    EXPECT_EQ(live.programs, host.programs + built.programs);
    EXPECT_EQ(live.shaders, host.shaders + built.shaders);
    EXPECT_EQ(live.textures, host.textures + built.textures);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_EQ(frame(), before);
}

/// Where a world's background image comes from, and when.
enum class BackgroundImage { kSetBeforeTheRenderer, kSetAfterTheRenderer, kOfADuplicate };

class BackgroundLossGLTest : public ContextLossGLTest,
                             public testing::WithParamInterface<BackgroundImage> {
protected:
    // A background image is drawn through the fixed-function emulation.
    BackgroundLossGLTest() : ContextLossGLTest({kVyrnOptionFixedFunction, 1}) {}

    /// Blocks of 2 x 2 texels: red and green in the first two rows, blue and white below them.
    static constexpr uint8_t kBlocks[4][4][3] = {
        {{255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}},
        {{255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}},
        {{0, 0, 255}, {0, 0, 255}, {255, 255, 255}, {255, 255, 255}},
        {{0, 0, 255}, {0, 0, 255}, {255, 255, 255}, {255, 255, 255}}};

    /// The image fills the frame, its first row at the top; the squares leave these pixels to it.
    static void expectBackground() {
        EXPECT_TRUE(isNear(pixelAt(4, 60), {255, 0, 0, 255}));
        EXPECT_TRUE(isNear(pixelAt(48, 48), {0, 255, 0, 255}));
        EXPECT_TRUE(isNear(pixelAt(4, 4), {0, 0, 255, 255}));
        EXPECT_TRUE(isNear(pixelAt(60, 4), {255, 255, 255, 255}));
    }
};

// The background's own texture is made anew in a new context, whatever way it came by its image,
// and the name it had in the lost one, now the host's, is never deleted.
TEST_P(BackgroundLossGLTest, ItsImageIsDrawnTheSameInANewContext) {
    VyrnWorld* world = loadScene();
    ASSERT_NE(world, nullptr);
    VyrnBackground* loaded = world->getBackground();
    ASSERT_NE(loaded, nullptr);
    VyrnImage2D image(VyrnImageBase::kRGB, 4, 4, kBlocks[0][0]);
    const BackgroundImage made = GetParam();
    if (made == BackgroundImage::kSetBeforeTheRenderer) {
        loaded->setImage(&image);
        EXPECT_EQ(loaded->getTextureNumber(), -1);
    }
    setUpRenderer();
    if (made != BackgroundImage::kSetBeforeTheRenderer) {
        loaded->setImage(&image);
    }
    VyrnBackground* duplicate = nullptr;
    if (made == BackgroundImage::kOfADuplicate) {
        duplicate = static_cast<VyrnBackground*>(loaded->duplicate());
        ASSERT_NE(duplicate, nullptr);
        world->setBackground(duplicate);
    }
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectScene();
    expectBackground();
    const std::vector<uint8_t> before = frame();
    for (const VyrnBackground* background : {loaded, duplicate}) {
        if (background) {
            ASSERT_GT(background->getTextureNumber(), 0);
            ASSERT_LE(background->getTextureNumber(), kHostTextures);
        }
    }
    // In the context that is still current it keeps its texture.
    const LiveGLObjects built = LiveGLObjects::now();
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(LiveGLObjects::now(), built);
    EXPECT_EQ(frame(), before);

    loseContext();
    const std::vector<GLuint> host = makeHostTextures();
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->render(world);
    saveFrame("background-after-loss");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectBackground();
    EXPECT_EQ(frame(), before);
    if (duplicate) {
        // The background it was made from lost its texture too.
        world->setBackground(loaded);
        VyrnGraphics3D::Instance()->render(world);
        EXPECT_EQ(frame(), before);
        delete duplicate;
    }
    loaded->setImage(nullptr);
    for (const GLuint texture : host) {
        EXPECT_TRUE(glIsTexture(texture)) << texture;
    }
    EXPECT_EQ(glError(), GL_NO_ERROR);
}

std::string backgroundImageName(const testing::TestParamInfo<BackgroundImage>& info) {
    constexpr const char* kNames[] = {"SetBeforeTheRenderer", "SetAfterTheRenderer",
                                      "OfADuplicate"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(, BackgroundLossGLTest,
                         testing::Values(BackgroundImage::kSetBeforeTheRenderer,
                                         BackgroundImage::kSetAfterTheRenderer,
                                         BackgroundImage::kOfADuplicate),
                         backgroundImageName);

/// A cube of one colour a face, sampled along +x and -z by the two halves of a square.
class CubeLossGLTest : public ContextLossGLTest {
protected:
    static constexpr uint8_t kFaces[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                             {255, 255, 0}, {0, 255, 255}, {255, 255, 255}};

    /// The square at (1, 1) covers pixels 40 to 55 each way: +x on its left, -z on its right.
    static void expectCube() {
        EXPECT_TRUE(isNear(pixelAt(44, 48), {255, 0, 0, 255}));
        EXPECT_TRUE(isNear(pixelAt(52, 48), {255, 255, 255, 255}));
    }
};

// The cube's own texture is made anew in a new context, and the name it had in the lost one, now
// the host's, is never deleted.
TEST_F(CubeLossGLTest, ItIsDrawnTheSameInANewContext) {
    ModelFile model;
    const RecordIndex appearance = model.add(addShaders(
        model, kVertex,
        "precision mediump float;\nuniform samplerCube u_cube;\n"
        "void main() {\n"
        "    vec3 along = gl_FragCoord.x < 48.0 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 0.0, -1.0);\n"
        "    gl_FragColor = textureCube(u_cube, along);\n"
        "}\n",
        {}));
    VyrnWorld* world = load(writeModel(model, {addQuad(model, 1, 1, 1, 0, appearance)}));
    ASSERT_NE(world, nullptr);
    VyrnShaderUniforms* uniforms = loadedUniforms();
    ASSERT_NE(uniforms, nullptr);
    std::vector<VyrnImage2D*> faces;
    VyrnTextureCube::Faces cubeFaces;
    for (size_t i = 0; i < cubeFaces.size(); ++i) {
        faces.push_back(new VyrnImage2D(VyrnImageBase::kRGB, 1, 1, kFaces[i]));
        cubeFaces[i] = faces.back();
    }
    auto* cube = new VyrnTextureCube;
    ASSERT_TRUE(cube->setFaces(cubeFaces));
    const int32_t sampler = uniforms->addUniform("u_cube", VyrnShaderVariable::kSamplerCube, 0);
    ASSERT_GE(sampler, 0);
    uniforms->setUniformValue(sampler, cube);
    setUpRenderer();
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectCube();
    const std::vector<uint8_t> before = frame();
    ASSERT_GT(cube->getTextureNumber(), 0);
    ASSERT_LE(cube->getTextureNumber(), kHostTextures);
    // In the context that is still current it keeps its texture.
    const int32_t name = cube->getTextureNumber();
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->render(world);
    EXPECT_EQ(cube->getTextureNumber(), name);
    EXPECT_EQ(frame(), before);

    loseContext();
    const std::vector<GLuint> host = makeHostTextures();
    VyrnGraphics3D::Instance()->refreshContext();
    VyrnGraphics3D::Instance()->render(world);
    saveFrame("cube-after-loss");
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    expectCube();
    EXPECT_EQ(frame(), before);
    uniforms->setUniformValue(sampler, static_cast<VyrnTexture*>(nullptr));
    delete cube;
    for (const GLuint texture : host) {
        EXPECT_TRUE(glIsTexture(texture)) << texture;
    }
    EXPECT_EQ(glError(), GL_NO_ERROR);
    for (VyrnImage2D* face : faces) {
        delete face;
    }
}

} // namespace
