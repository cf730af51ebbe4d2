#include <EGL/egl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "RenderGL.h"

#include "Appearance/VyrnAppearance.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnFixedFunction.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnWorld.h"

namespace {

/// The platform's own OpenGL ES 1.1 in the entries of the fixed-function pipeline, looked up by
/// name, so that the engine's state calls reach a real fixed-function pipeline unchanged.
class NativeTable : public VYRN_gl_implementation {
public:
    NativeTable() {
#define VYRN_NATIVE_ENTRY(backing, Result, name, parameters)                                \
    if (auto function = reinterpret_cast<Result(*) parameters>(eglGetProcAddress(#name))) { \
        name = function;                                                                    \
    }
        VYRN_GL_COMMON_ENTRIES(VYRN_NATIVE_ENTRY)
#undef VYRN_NATIVE_ENTRY
    }
};

constexpr int kTextureSide = 4;

class EmulationGLTest : public RenderGLTest {
protected:
    EmulationGLTest() : RenderGLTest({kVyrnOptionFixedFunction, 1}) {}

    /// A lit, textured sphere, culled at its back, turned about a slanted axis, with a texture
    /// matrix, behind a lit square blended at half alpha, under a directional and an ambient light.
    std::string writeScene() {
        std::vector<uint8_t> texels;
        for (int y = 0; y < kTextureSide; ++y) {
            for (int x = 0; x < kTextureSide; ++x) {
                texels.insert(texels.end(),
                              {static_cast<uint8_t>(60 * x + 40), static_cast<uint8_t>(60 * y + 40),
                               static_cast<uint8_t>((x + y) % 2 ? 230 : 90)});
            }
        }
        std::ofstream(mFolder.path() + "/map.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(texels.data()),
                   static_cast<std::streamsize>(texels.size()));

        ModelFile model;
        ImageRecord image;
        image.fileName = "map.raw";
        image.width = kTextureSide;
        image.height = kTextureSide;
        image.format = ImageRecord::kRgb;
        TextureRecord texture;
        texture.image = model.add(image);
        texture.wrapS = TextureRecord::kRepeat;
        texture.wrapT = TextureRecord::kRepeat;
        texture.scale = {2, 1, 1};
        texture.translation = {0.25f, 0, 0};
        MaterialRecord shiny;
        shiny.emissive = 0x101010;
        shiny.ambient = 0x404040;
        shiny.diffuse = 0xFFA08060;
        // Lit colours stay below 1: Mesa does not clamp them before texturing, as GL says it must.
        shiny.specular = 0x404040;
        shiny.shininess = 20;
        AppearanceRecord textured;
        textured.material = model.add(shiny);
        textured.textures = {model.add(texture)};
        MeshRecord sphere = addGeometry(model, sphereShape(1.2f, 24, 12), model.add(textured));
        sphere.orientation = quaternionAbout({1, 1, 0}, 40);

        MaterialRecord glass;
        glass.diffuse = 0x8040C0FF;
        CompositingModeRecord blended;
        blended.blending = CompositingModeRecord::kAlpha;
        AppearanceRecord veil;
        veil.material = model.add(glass);
        veil.compositingMode = model.add(blended);
        MeshRecord square = addGeometry(model, quadShape(1, 1), model.add(veil));
        square.translation = {0.6f, -0.6f, 1};

        LightRecord sun;
        sun.orientation = quaternionAbout({1, -1, 0}, 35);
        sun.intensity = 0.9f;
        LightRecord ambient;
        ambient.mode = LightRecord::kAmbient;
        ambient.color = 0x303030;
        return writeModel(
            model, {model.add(sphere), model.add(square), model.add(sun), model.add(ambient)},
            0xFF000000);
    }

    static void renderOnce(VyrnWorld* world) {
        VyrnGraphics3D::Instance()->render(world);
        EXPECT_EQ(takeError(), 0);
        EXPECT_EQ(glError(), GL_NO_ERROR);
    }
};

TEST_F(EmulationGLTest, TheBuiltInProgramDrawsWhatOpenGLES11Draws) {
    VyrnWorld* world = load(writeScene());
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    renderOnce(world);
    saveFrame("emulated");
    const std::vector<uint8_t> emulated = frame();

    // The same scene, from the same file, through the real fixed-function pipeline.
    deleteObjects(mObjects);
    uninstall();
    mContext.destroy();
    unsetenv("MESA_GLES_VERSION_OVERRIDE");
    ASSERT_TRUE(mContext.create(kSide, kSide, OffscreenContext::Api::kES1)) << mContext.error();
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    install({kVyrnOptionFixedFunction, 0});
    ASSERT_TRUE(VyrnMyLoader::Instance()->setBaseDirectory((mFolder.path() + "/").c_str()));
    world = load("scene.my");
    ASSERT_NE(world, nullptr);
    NativeTable* native = new NativeTable;
    VYRN_gl_implementation* idle = pGL_impl;
    pGL_impl = native;
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->setViewport(0, 0, kSide, kSide);
    graphics->setDeviceDimensions(kSide, kSide);
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    graphics->refreshTextures();
    renderOnce(world);
    saveFrame("native");
    const std::vector<uint8_t> real = frame();
    deleteObjects(mObjects);
    pGL_impl = idle;
    delete native;
    uninstall();

    int largest = 0;
    int lit = 0;
    for (size_t i = 0; i < real.size(); ++i) {
        largest = std::max(largest, std::abs(real[i] - emulated[i]));
        lit += i % 4 != 3 && real[i] > 20 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000);
    EXPECT_LE(largest, 2);
}

// A refresh relinks the built-in program; taking up its new name leaves the program in use and the
// active texture unit as they were, and the emulation draws the same frame with it.
TEST_F(EmulationGLTest, ARefreshTakesUpTheRelinkedProgramAndNothingElse) {
    VyrnWorld* world = load(writeScene());
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    renderOnce(world);
    const std::vector<uint8_t> before = frame();
    const GLuint built = FFXProgramIndex;
    ASSERT_NE(built, 0u);

    pGL_impl->glActiveTexture(GL_TEXTURE1);
    pGL_impl->glUseProgram(0);
    VyrnGraphics3D::Instance()->refreshContext();
    EXPECT_NE(FFXProgramIndex, built);
    EXPECT_TRUE(pGL_impl->glIsProgram(FFXProgramIndex));
    GLint unit = 0;
    GLint program = -1;
    pGL_impl->glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(unit, GL_TEXTURE1);
    EXPECT_EQ(currentActiveTextureUnit, 1);
    EXPECT_EQ(program, 0);

    renderOnce(world);
    EXPECT_EQ(frame(), before);
}

// A point or spot light is lit from the direction of its place in eye space, at any distance: the
// built-in shader normalises the position where GL takes the vector from the vertex.
TEST_F(EmulationGLTest, APointLightShinesFromItsDirectionAsSeenFromTheEye) {
    struct Case {
        int32_t mode;
        float x;
        bool lit;
    };
    for (const Case& each : {Case{LightRecord::kOmni, 0, true}, Case{LightRecord::kOmni, 3, false},
                             Case{LightRecord::kSpot, 0, true}}) {
        const float x = each.x;
        const bool lit = each.lit;
        ModelFile model;
        MaterialRecord paint;
        paint.diffuse = 0xFF8040C0;
        AppearanceRecord appearance;
        appearance.material = model.add(paint);
        MeshRecord square = addGeometry(model, quadShape(1, 1), model.add(appearance));
        LightRecord bulb;
        bulb.mode = each.mode;
        bulb.translation = {x, 0, x == 0 ? 3.0f : 2.0f};
        deleteObjects(mObjects);
        VyrnWorld* world =
            load(writeModel(model, {model.add(square), model.add(bulb)}, 0xFF000000));
        ASSERT_NE(world, nullptr);
        setUpRenderer();
        renderOnce(world);
        EXPECT_TRUE(
            isNear(pixelAt(32, 32), lit ? Pixel{0x80, 0x40, 0xC0, 255} : Pixel{0, 0, 0, 255}))
            << x;
    }
}

// A mesh of the engine's own format that tracks vertex colours but has none is coloured by its
// material once a deformer moves it, and by the buffer's default colour before.
TEST_F(EmulationGLTest, ADeformedMeshOfTheEngineFormatTakesItsMaterialColour) {
    ModelFile model;
    MaterialRecord paint;
    paint.ambient = 0;
    paint.diffuse = 0xFFC04020;
    paint.tracksVertexColors = true;
    AppearanceRecord appearance;
    appearance.material = model.add(paint);
    MeshRecord square = addGeometry(model, quadShape(2, 2), model.add(appearance));
    square.userId = 5;
    VyrnWorld* world = load(writeModel(model, {model.add(square), model.add(LightRecord{})}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    renderOnce(world);
    EXPECT_TRUE(isNear(pixelAt(32, 32), {255, 255, 255, 255}));

    auto* mesh = static_cast<VyrnMesh*>(world->find(5));
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->initDeformedVB());
    // A deformer that turns the vertices hands the buffer their normals as well.
    ASSERT_TRUE(mesh->getDeformedVertexBuffer()->setNormals(mesh->getVertexBuffer()->getNormals()));
    pGL_impl->glClearColor(0, 0, 0, 1);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    VyrnGraphics3D::Instance()->getVisitor()->drawDeformedMesh(mesh);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(32, 32), {0xC0, 0x40, 0x20, 255}));
}

// One primitive drawn at once under the current camera, with its own transform, outside the
// rendering order.
TEST_F(EmulationGLTest, APrimitiveIsDrawnAtOnceWhereItsTransformPutsIt) {
    ModelFile model;
    MeshRecord square = addGeometry(model, quadShape(1, 1), model.add(AppearanceRecord{}));
    square.userId = 5;
    square.translation = {10, 0, 0};
    VyrnWorld* world = load(writeModel(model, {model.add(square)}));
    ASSERT_NE(world, nullptr);
    setUpRenderer();
    renderOnce(world);
    auto* mesh = static_cast<VyrnMesh*>(world->find(5));
    ASSERT_NE(mesh, nullptr);
    auto* appearance = static_cast<VyrnAppearance*>(mesh->getAppearance(0));
    pGL_impl->glClearColor(0, 0, 0, 1);
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    VyrnTransform left;
    left.postTranslate(-1, 0, 0);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();

    // A scope that the camera does not see draws nothing.
    graphics->render(mesh->getVertexBuffer(), mesh->getIndexBuffer(0), appearance, &left, 0);
    EXPECT_TRUE(isNear(pixelAt(16, 32), {0, 0, 0, 255}));
    graphics->render(mesh->getVertexBuffer(), mesh->getIndexBuffer(0), appearance, &left, -1);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(16, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(isNear(pixelAt(48, 32), {0, 0, 0, 255}));
}

// A crop that reaches past the left of the image shows, with a border, only the image's part of
// it, where the whole crop would put it: here the right half of the viewport.
TEST_F(EmulationGLTest, ABorderedBackgroundImageFillsOnlyItsPartOfTheCrop) {
    setUpRenderer();
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        const uint8_t left = i % 4 < 2 ? 255 : 0;
        pixels.insert(pixels.end(), {left, static_cast<uint8_t>(255 - left), 0});
    }
    VyrnImage2D image(VyrnImage2D::kRGB, 4, 4, pixels.data());
    VyrnBackground background;
    background.setColor(0xFF0000FF);
    background.setColorClearEnable(true);
    background.setImage(&image);
    background.setImageMode(VyrnBackground::kBorder, VyrnBackground::kRepeat);
    background.setCrop(-4, 0, 8, 4);

    VyrnGraphics3D::Instance()->getVisitor()->drawBackground(&background);
    EXPECT_EQ(takeError(), 0);
    EXPECT_EQ(glError(), GL_NO_ERROR);
    EXPECT_TRUE(isNear(pixelAt(16, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(isNear(pixelAt(40, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(isNear(pixelAt(56, 32), {0, 255, 0, 255}));
}

// A bordered crop shows the part of the image that it covers, over the part of the view that the
// whole crop would give it; offsets and sizes at the ends of their range show nothing of an image
// they do not reach, and leave GL nothing to refuse.
TEST_F(EmulationGLTest, ABorderedCropFillsTheViewByWhatItCoversOfTheImage) {
    setUpRenderer();
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        const uint8_t left = i % 4 < 2 ? 255 : 0;
        pixels.insert(pixels.end(), {left, static_cast<uint8_t>(255 - left), 0});
    }
    VyrnImage2D image(VyrnImage2D::kRGB, 4, 4, pixels.data());
    constexpr Pixel kClear = {0, 0, 255, 255};
    constexpr Pixel kRed = {255, 0, 0, 255};
    constexpr Pixel kGreen = {0, 255, 0, 255};
    const struct {
        int32_t x, y, width, height;
        Pixel left, right;
    } cases[] = {
        // Wholly inside: columns 1 and 2, over the whole view.
        {1, 1, 2, 2, kRed, kGreen},
        {-1000000000, 0, 4, 4, kClear, kClear},
        {0, 0, 2000000000, 2000000000, kClear, kClear},
        {2000000000, 0, 2000000000, 4, kClear, kClear},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, kClear, kClear},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kClear, kClear},
    };
    for (const auto& c : cases) {
        VyrnBackground background;
        background.setColor(0xFF0000FF);
        background.setColorClearEnable(true);
        background.setImage(&image);
        background.setImageMode(VyrnBackground::kBorder, VyrnBackground::kBorder);
        background.setCrop(c.x, c.y, c.width, c.height);
        VyrnGraphics3D::Instance()->getVisitor()->drawBackground(&background);
        EXPECT_EQ(takeError(), 0) << c.x << " " << c.width;
        EXPECT_EQ(glError(), GL_NO_ERROR) << c.x << " " << c.width;
        for (const int y : {1, 32, 62}) {
            EXPECT_TRUE(isNear(pixelAt(1, y), c.left)) << c.x << " " << c.width << " " << y;
            EXPECT_TRUE(isNear(pixelAt(62, y), c.right)) << c.x << " " << c.width << " " << y;
        }
    }
}

// GL keeps its viewport when it refuses one, and so must what the engine replays of it: a
// background drawn afterwards leaves no error behind.
TEST_F(EmulationGLTest, AViewportThatGLRefusesIsNotKept) {
    setUpRenderer();
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    const uint8_t white[3] = {255, 255, 255};
    VyrnImage2D image(VyrnImage2D::kRGB, 1, 1, white);
    VyrnBackground background;
    background.setImage(&image);
    const std::function<void()> refused[] = {
        [&] { graphics->setViewport(0, 0, 0x80000000u, 0x80000000u); },
        [&] { graphics->setDeviceDimensions(-1, -1); },
        [&] { graphics->setViewport(10, 10, 0x7FFFFFFF, 0x7FFFFFFF); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        graphics->setDeviceDimensions(kSide, kSide);
        graphics->setViewport(0, 0, kSide, kSide);
        refused[i]();
        EXPECT_EQ(glError(), GL_NO_ERROR) << i;
        const VyrnViewport& kept = pGL_impl->getViewport();
        EXPECT_GE(kept.width, 0) << i;
        EXPECT_GE(kept.height, 0) << i;
        graphics->getVisitor()->drawBackground(&background);
        EXPECT_EQ(glError(), GL_NO_ERROR) << i;
    }
}

} // namespace
