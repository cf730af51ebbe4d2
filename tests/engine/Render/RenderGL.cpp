/*
 * Gives the GL tests their context, engine, scene files and pixel reads. SetUp makes the context
 * and installs the engine, but the renderer waits until a test calls setUpRenderer. writeModel
 * saves a scene into the test's folder, load reads it back into mObjects, and TearDown deletes
 * those objects. The free functions build flat coloured squares whose pixels can be worked out by
 * hand, and isNear compares them.
 */
#include "RenderGL.h"

#include <cstdlib>
#include <fstream>

#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnShaderUniforms.h"
#include "support/ImageFiles.h"

void RenderGLTest::SetUp() {
    uninstall();
    // Has to be set before the context is created, since Mesa looks at it then to choose the GLES
    // version it reports.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    ASSERT_TRUE(mContext.create(kSide, kSide)) << mContext.error();
    // Comes after the context, so that the engine is installed with a live one in place.
    install(mOptions);
    ASSERT_TRUE(VyrnMyLoader::Instance()->setBaseDirectory((mFolder.path() + "/").c_str()));
}

void RenderGLTest::TearDown() {
    // Undoes SetUp backwards: the objects go while the engine and the context still exist, then
    // the engine, then the context.
    deleteObjects(mObjects);
    uninstall();
    mContext.destroy();
}

void RenderGLTest::setUpRenderer() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->refreshRenderImplementation();
    graphics->setDeviceDimensions(kSide, kSide);
}

void RenderGLTest::loseContext() {
    // The engine is told nothing here; a test chooses when to call setUpRenderer again.
    mContext.destroy();
    ASSERT_TRUE(mContext.create(kSide, kSide)) << mContext.error();
}

std::string RenderGLTest::writeModel(ModelFile& model, const std::vector<RecordIndex>& meshes,
                                     uint32_t background) {
    CameraRecord camera;
    // At distance 2 this view is 4 units wide over 64 pixels, so a point at z = 0 falls on pixel
    // 32 + 16 * x: x = 1 gives 48.
    camera.fieldOfView = 90;
    camera.aspectRatio = 1;
    camera.nearDistance = 0.5f;
    camera.farDistance = 10;
    camera.translation = {0, 0, 2};
    BackgroundRecord clear;
    clear.color = background;
    WorldRecord world;
    world.children = meshes;
    // The camera goes in last, so that back() below names it as the active one. The world is added
    // after the records whose indices it holds.
    world.children.push_back(model.add(camera));
    world.activeCamera = world.children.back();
    world.background = model.add(clear);
    model.add(world);
    model.save(mFolder.path() + "/scene.my");
    return "scene.my";
}

VyrnWorld* RenderGLTest::load(const std::string& path) {
    // EXPECT_TRUE and not ASSERT_TRUE, which cannot be used in a function that returns a value.
    // Callers check the result for null instead.
    EXPECT_TRUE(VyrnMyLoader::Instance()->load(path.c_str(), &mObjects))
        << std::hex << getLastError() << " " << VyrnError::Instance()->getStatus();
    // An object stream leaves the world's camera and background to the player.
    VyrnWorld* world = nullptr;
    VyrnCamera* camera = nullptr;
    VyrnBackground* background = nullptr;
    for (VyrnObject3D* object : mObjects) {
        // A null entry counts as a plain object, so that no branch below touches it.
        const Object3DType type = object ? object->getType() : Object3DType::kObject3D;
        if (type == Object3DType::kWorld) {
            world = static_cast<VyrnWorld*>(object);
        } else if (type == Object3DType::kCamera && !camera) {
            // The first camera wins, whereas a later world or background replaces an earlier one.
            camera = static_cast<VyrnCamera*>(object);
        } else if (type == Object3DType::kBackground) {
            background = static_cast<VyrnBackground*>(object);
        }
    }
    if (world) {
        world->setActiveCamera(camera);
        world->setBackground(background);
    }
    return world;
}

VyrnShaderUniforms* RenderGLTest::loadedUniforms() const {
    VyrnShaderUniforms* uniforms = nullptr;
    for (VyrnObject3D* object : mObjects) {
        if (object && object->getType() == Object3DType::kShaderUniforms) {
            uniforms = static_cast<VyrnShaderUniforms*>(object);
        }
    }
    return uniforms;
}

Pixel RenderGLTest::pixelAt(int x, int y) {
    uint8_t rgba[4] = {};
    // Reads whichever frame buffer is bound, so a bound image target is read instead of the
    // window.
    pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

std::vector<uint8_t> RenderGLTest::frame() {
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    pGL_impl->glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int RenderGLTest::glError() {
    // GL clears the error flag as it returns it, so a second call does not repeat the same error.
    return static_cast<int>(pGL_impl->glGetError());
}

void RenderGLTest::saveFrame(const std::string& name) {
    const char* folder = std::getenv("RENDER_FRAME_DIR");
    if (!folder) {
        return;
    }
    Picture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.channels = 4;
    picture.pixels = frame();
    // GL gives the bottom row first and PNG wants the top one first, hence the flip.
    const ImageBytes png = encodePng(picture.flipped());
    std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

RecordIndex addQuad(ModelFile& model, float side, float x, float y, float z, RecordIndex appearance,
                    int32_t userId) {
    MeshRecord quad = addGeometry(model, quadShape(side, side), appearance);
    quad.translation = {x, y, z};
    quad.userId = userId;
    return model.add(quad);
}

RecordIndex addColor(ModelFile& model, const Float4& rgba, int32_t layer, bool testsDepth) {
    // No light or texture takes part, so an opaque colour reaches the frame as its value times
    // 255.
    ShaderAppearanceRecord appearance = addShaders(
        model,
        "uniform mat4 u_modelViewProjection;\nattribute vec4 a_position;\n"
        "void main() { gl_Position = u_modelViewProjection * a_position; }\n",
        "precision mediump float;\nuniform vec4 u_color;\n"
        "void main() { gl_FragColor = u_color; }\n",
        {UniformEntry::ofFloats("u_color", UniformEntry::kVec4, {rgba.begin(), rgba.end()})});
    appearance.layer = layer;
    CompositingModeRecord mode;
    // Alpha 0.5 blends, while alpha 1 overwrites what is below.
    mode.blending = rgba[3] < 1 ? CompositingModeRecord::kAlpha : CompositingModeRecord::kReplace;
    mode.testsDepth = testsDepth;
    appearance.compositingMode = model.add(mode);
    return model.add(appearance);
}

testing::AssertionResult isNear(const Pixel& actual, const Pixel& expected, int tolerance) {
    for (size_t i = 0; i < actual.size(); ++i) {
        // Pixel holds ints, so the difference can be negative without wrapping. The limit is
        // inclusive: with tolerance 1, 127 passes for 128 and 126 does not.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                   << actual[3] << ") is not (" << expected[0] << ", " << expected[1] << ", "
                   << expected[2] << ", " << expected[3] << ")";
        }
    }
    return testing::AssertionSuccess();
}
