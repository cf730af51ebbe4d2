/*
 * Holds the state of the rendering context in one array of integer-sized properties, where floats
 * are kept as bit patterns and pointers as addresses, and drives each drawing through the visitor
 * stored there. A world frame updates the transforms, sets the camera, lets the scene prepare
 * itself, clears, and hands over to the rendering order. Viewport calls turn top-left coordinates
 * into device ones before passing them to the visitor. The registries of images, shaders and
 * programs serve the refresh, which first decides whether the GL context is still the old one and
 * then rebuilds in a fixed order.
 */
#include "Render/VyrnGraphics3D.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Appearance/VyrnAppearance.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnIndexBuffer.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTextureLoader.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnVisitorGL.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShader.h"
#include "Shader/VyrnShaderLoader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

namespace {

/// Viewport coordinates come from the host at any size; their sums stop at the integer's limits.
int32_t saturatingSum(int64_t first, int64_t second) {
    // Two 32-bit values cannot overflow the 64-bit sum, and a double holds that sum exactly, so
    // nothing is lost before it is narrowed.
    return saturate(static_cast<double>(first + second));
}

constexpr int32_t kDeviceWidth = 240;
constexpr int32_t kDeviceHeight = 320;
constexpr int32_t kViewportLimit = 256;

struct InitialProperty {
    VyrnGraphicsProperty index;
    int32_t value;
};

// Properties missing from this table start at zero, because Init clears the whole array before
// applying it.
constexpr InitialProperty kInitialProperties[] = {
    {kPropMaxLights, 8},
    {kPropMaxViewportWidth, kViewportLimit},
    {kPropMaxViewportHeight, kViewportLimit},
    {kPropMaxViewportDimension, kViewportLimit},
    {kPropMaxTextureDimension, kViewportLimit},
    {kPropMaxSpriteCropDimension, kViewportLimit},
    {kPropMaxTransformsPerVertex, 2},
    {kPropTextureUnits, 1},
    {kPropReserved, 1},
    {kPropMaterialsEnabled, 1},
    {kPropParticlesEnabled, 1},
    {kPropFixedFunctionEnabled, 1},
    {kPropRendererReady, 1},
    {kPropFarCulling, 1},
    {kPropNearCulling, 1},
    {kPropDepthBufferEnabled, 1},
    {kPropViewportCoversDevice, 1},
    {kPropViewportRight, kDeviceWidth},
    {kPropViewportBottom, kDeviceHeight},
    {kPropViewportWidth, kDeviceWidth},
    {kPropViewportHeight, kDeviceHeight},
    {kPropDeviceHeightCopy, kDeviceHeight},
    {kPropTargetWidthLimit, kDeviceWidth},
    {kPropTargetHeightLimit, kDeviceHeight},
    {kPropDeviceViewportRight, kDeviceWidth},
    {kPropDeviceViewportTop, kDeviceHeight},
    {kPropFrameNumber, -1},
    {kPropDeviceWidth, kDeviceWidth},
    {kPropDeviceHeight, kDeviceHeight},
    {kPropDeviceViewportWidth, kDeviceWidth},
    {kPropDeviceViewportHeight, kDeviceHeight},
};

/// Whether the program's name still stands for it: a new context may have given the name to an
/// object of its own, which is unlikely to hold the same shaders of the same source lengths.
bool isLinkedInCurrentContext(const VyrnShaderProgram& program) {
    const GLuint name = static_cast<GLuint>(program.getProgramID());
    if (!pGL_impl->glIsProgram(name)) {
        return false;
    }
    // Room for three names, one more than the two shaders a program can have here, so that a
    // foreign program with an extra shader shows up as a count of 3 and fails the final
    // comparison.
    GLuint attached[3] = {};
    GLsizei count = 0;
    pGL_impl->glGetAttachedShaders(name, 3, &count, attached);
    // The count comes from the driver, so it is clamped before it is used as an offset into the
    // array.
    GLuint* end = attached + std::clamp<GLsizei>(count, 0, 3);
    const VyrnShader* shaders[2] = {program.getVertexShader(), program.getFragmentShader()};
    GLsizei linked = 0;
    for (const VyrnShader* shader : shaders) {
        // A shader that is absent or has no GL name is not expected among the attached ones and is
        // left out of the count.
        if (!shader || shader->getShaderID() <= 0) {
            continue;
        }
        ++linked;
        const GLuint shaderName = static_cast<GLuint>(shader->getShaderID());
        if (std::find(attached, end, shaderName) == end) {
            return false;
        }
        // Compiled from its text, a shader reports the text's length with its terminator.
        GLint length = 0;
        pGL_impl->glGetShaderiv(shaderName, GL_SHADER_SOURCE_LENGTH, &length);
        // A source of 120 characters must report 121. Where the table has no glCompileShader entry
        // the length is not compared, and the attached names alone decide.
        if (pGL_impl->glCompileShader &&
            static_cast<size_t>(length) != std::strlen(shader->getSource()) + 1) {
            return false;
        }
    }
    // Every expected shader was found by now; equal counts also rule out others attached beside
    // them.
    return count == linked;
}

template <typename T>
void addTo(VyrnStl_Vector<T*>& registry, T* item) {
    // A null item is ignored, but a repeated one is not looked for, so adding an object twice
    // gives it two entries.
    if (item) {
        EngineUnitScope engineUnit;
        (void)registry.push_back(item);
    }
}

template <typename T>
void removeFrom(VyrnStl_Vector<T*>& registry, T* item) {
    EngineUnitScope engineUnit;
    registry.remove(item);
}

} // namespace

// The clearing must come first, then the table, then the floats and pointers, since each later
// step overwrites what the earlier ones left. The visitor created here belongs to the context,
// which the external flag of 0 records for deleteOwnVisitor and setVisitor.
void VyrnGraphics3D::Init() {
    for (intptr_t& property : mProperties) {
        property = 0;
    }
    for (const InitialProperty& initial : kInitialProperties) {
        setProperty(initial.index, initial.value);
    }
    setFloat(kPropDepthRangeNear, 0.0f);
    setFloat(kPropDepthRangeFar, 1.0f);
    mRenderCompleted = false;
    mTargetKind = kNoTarget;
    mOpaqueSort = kSortFrontToBack;
    mCameraTransform.setIdentity();
    setPointer(kPropCameraTransform, &mCameraTransform);
    VyrnVisitorGL* visitor = new VyrnVisitorGL(kGfxOpenGLES);
    setPointer(kPropVisitor, visitor);
    setProperty(kPropExternalVisitor, 0);
    setProperty(kPropFrameNumber, -1);
}

void VyrnGraphics3D::Destroy() {
    // The camera is deleted only when the property says the context owns it; otherwise just the
    // pointer is dropped.
    if (getProperty(kPropOwnsCamera) != 0) {
        delete getCamera();
    }
    setPointer(kPropCamera, nullptr);
    deleteOwnVisitor();
    setPointer(kPropCameraTransform, nullptr);
    mOrder.destroy();
    EngineUnitScope engineUnit;
    mImages.reset();
    mShaders.reset();
    mPrograms.reset();
}

void VyrnGraphics3D::deleteOwnVisitor() {
    // A visitor given through setVisitor is only forgotten here, because it stays the caller's.
    if (getProperty(kPropExternalVisitor) == 0) {
        delete getVisitor();
    }
    setPointer(kPropVisitor, nullptr);
}

// Stores the bits of the float rather than its rounded value: 1.0f becomes 0x3F800000, so
// getProperty returns 1065353216 and not 1. A reader has to copy the bits back into a float.
void VyrnGraphics3D::setFloat(VyrnGraphicsProperty index, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    setProperty(index, bits);
}

void VyrnGraphics3D::setVisitor(VyrnVisitor* visitor) {
    // The old visitor is deleted only if it is the context's own. From here on the flag is 1, so a
    // second call replaces the caller's visitor without deleting it.
    if (getProperty(kPropExternalVisitor) == 0 && getVisitor()) {
        delete getVisitor();
    }
    setProperty(kPropExternalVisitor, 1);
    setPointer(kPropVisitor, visitor);
}

eGfxImpl VyrnGraphics3D::getGfxImpl() const {
    // Without a visitor the answer is OpenGL ES, which makes setViewport flip the vertical axis as
    // it does for GL.
    return getVisitor() ? getVisitor()->getGfxImpl() : kGfxOpenGLES;
}

void VyrnGraphics3D::reload(eGfxImpl kind) {
    if (getVisitor()) {
        getVisitor()->setImpl(kind);
    }
    if (kind == kGfxSoftware) {
        mOpaqueSort = kSortFrontToBack;
    }
}

void VyrnGraphics3D::getForceAndR(int32_t, float force[3], float r[3]) const {
    force[0] = 0.0f;
    force[1] = -9.81f;
    force[2] = 0.0f;
    r[0] = r[1] = r[2] = 0.0f;
}

void VyrnGraphics3D::bindTarget(void* surface, bool depthEnabled, int32_t hints) {
    setPointer(kPropTarget, surface);
    setDepthAndHints(depthEnabled, hints);
    mTargetKind = kWindowTarget;
}

// Makes sure the image has a texture record, then a frame buffer object, and binds it. The image
// must not be null; bindTarget checks that.
void VyrnGraphics3D::bindFrameBuffer(VyrnImage2D* image) {
    VyrnVisitor* visitor = getVisitor();
    if (!visitor) {
        return;
    }
    if (!image->getTexData()) {
        if (VyrnTextureLoader* loader = VyrnTextureLoader::Instance()) {
            loader->LoadTexture(image, 0, nullptr);
        }
        image->setRendererKind(visitor->getGfxImpl());
    }
    // The record is fetched again because the load above may have made it. If there is still none,
    // nothing is bound.
    const TextureData* record = image->getTexData();
    if (!record) {
        return;
    }
    // The frame buffer object is created on first use only; later bindings of the same image reuse
    // it while the record calls it valid.
    if (!record->renderTarget.valid) {
        visitor->createFrameBufferObject(image);
    }
    visitor->bindFrameBufferObject(image);
}

void VyrnGraphics3D::bindTarget(VyrnImage2D* image, bool depthEnabled, int32_t hints) {
    if (image && image->isRenderTarget()) {
        // This path leaves kPropTarget alone, so applyDeviceViewport goes on judging by whatever
        // was stored there before.
        mTargetKind = kFrameBufferTarget;
        bindFrameBuffer(image);
        return;
    }
    setPointer(kPropTarget, image);
    setDepthAndHints(depthEnabled, hints);
    mTargetKind = kImageTarget;
}

void VyrnGraphics3D::releaseTarget() {
    // The kind has to be read before it is reset below, since only a frame buffer target needs
    // unbinding in the visitor.
    if (mTargetKind == kFrameBufferTarget && getVisitor()) {
        getVisitor()->bindFrameBufferObject(nullptr);
    }
    setPointer(kPropTarget, nullptr);
    mTargetKind = kNoTarget;
    setDepthAndHints(true, 0);
}

// Splits the hint bits into properties of 0 or 1. Hints of 6, which is 2 + 4, turn on antialiasing
// and dithering and turn off true colour. Dithering also goes to the render state at once, if
// there is one. The result is true in every case.
bool VyrnGraphics3D::setDepthAndHints(bool depthEnabled, int32_t hints) {
    setProperty(kPropDepthBufferEnabled, depthEnabled);
    setProperty(kPropHints, hints);
    setProperty(kPropAntialiasHint, (hints & kHintAntialias) != 0);
    setProperty(kPropDitherHint, (hints & kHintDither) != 0);
    setProperty(kPropTrueColorHint, (hints & kHintTrueColor) != 0);
    VyrnGLRenderState* state = VyrnGLRenderState::Instance();
    if (state) {
        state->setState(VyrnRenderState::DITHER, (hints & kHintDither) != 0);
    }
    return true;
}

void VyrnGraphics3D::setDepthRange(float near, float far) {
    setFloat(kPropDepthRangeNear, near);
    setFloat(kPropDepthRangeFar, far);
    if (getVisitor()) {
        getVisitor()->setDepthRange(near, far);
    }
}

void VyrnGraphics3D::applyDeviceViewport() {
    // With no target stored, the device viewport stays in the properties only, and
    // kPropViewportCoversDevice keeps its earlier value as well.
    if (!getPointer<void>(kPropTarget)) {
        return;
    }
    const int32_t x = getProperty(kPropDeviceViewportX);
    const int32_t y = getProperty(kPropDeviceViewportY);
    const int32_t width = getProperty(kPropDeviceViewportWidth);
    const int32_t height = getProperty(kPropDeviceViewportHeight);
    if (getVisitor()) {
        getVisitor()->setViewport(x, y, width, height);
    }
    setProperty(kPropViewportCoversDevice, x == 0 && y == 0 &&
                                               width == getProperty(kPropDeviceWidth) &&
                                               height == getProperty(kPropDeviceHeight));
}

void VyrnGraphics3D::setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    setProperty(kPropViewportX, x);
    setProperty(kPropViewportY, y);
    setProperty(kPropViewportWidth, w);
    setProperty(kPropViewportHeight, h);
    setProperty(kPropViewportRight, saturatingSum(x, w));
    setProperty(kPropViewportBottom, saturatingSum(y, h));
    setProperty(kPropDeviceViewportWidth, w);
    setProperty(kPropDeviceViewportHeight, h);
    // The origin is widened before it is negated, because the lowest 32-bit integer has no
    // positive counterpart.
    setProperty(kPropDeviceViewportX, saturatingSum(x, -int64_t{getProperty(kPropTargetX)}));
    setProperty(kPropDeviceViewportY, saturatingSum(y, -int64_t{getProperty(kPropTargetY)}));
    if (getGfxImpl() == kGfxSoftware) {
        setProperty(kPropDeviceViewportX, x);
        setProperty(kPropDeviceViewportY, y);
    } else {
        // GL counts from the bottom, so the y stored just above is read back and flipped. With a
        // device height of 320, a target origin of 0, y = 20 and h = 100, it changes from 20 to
        // 320 - 100 - 20 = 200. The software renderer takes x and y unflipped and without the
        // target's origin.
        setProperty(kPropDeviceViewportY,
                    saturatingSum(int64_t{getProperty(kPropDeviceHeight)} - h,
                                  -int64_t{getProperty(kPropDeviceViewportY)}));
    }
    setProperty(kPropDeviceViewportRight, saturatingSum(getProperty(kPropViewportX), w));
    setProperty(kPropDeviceViewportTop, saturatingSum(getProperty(kPropViewportY), h));
    applyDeviceViewport();
}

void VyrnGraphics3D::setDeviceDimensions(int32_t width, int32_t height) {
    setProperty(kPropDeviceWidth, width);
    setProperty(kPropDeviceHeight, height);
    setProperty(kPropViewportWidth, width);
    setProperty(kPropViewportHeight, height);
    setProperty(kPropDeviceHeightCopy, height);
    setProperty(kPropViewportX, 0);
    setProperty(kPropViewportY, 0);
    // Goes straight to the GL table, so unlike applyDeviceViewport it needs neither a visitor nor
    // a bound target.
    pGL_impl->ViewportImpl(0, 0, width, height);
}

void VyrnGraphics3D::updateDeviceViewport() {
    // Compared as unsigned, a negative size counts as a huge one and yields to the limit: -1
    // becomes 4294967295, and with a limit of 240 the width is 240.
    const uint32_t width = std::min(static_cast<uint32_t>(getProperty(kPropViewportWidth)),
                                    static_cast<uint32_t>(getProperty(kPropTargetWidthLimit)));
    const uint32_t height = std::min(static_cast<uint32_t>(getProperty(kPropViewportHeight)),
                                     static_cast<uint32_t>(getProperty(kPropTargetHeightLimit)));
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    const int32_t x = getProperty(kPropTargetX) + getProperty(kPropViewportX);
    // Flips the vertical axis for GL: device height 320, h = 100, target origin 0 and viewport y =
    // 20 give 320 - 120 = 200.
    const int32_t y = getProperty(kPropDeviceHeight) -
                      (h + getProperty(kPropTargetY) + getProperty(kPropViewportY));
    setProperty(kPropDeviceViewportX, x);
    setProperty(kPropDeviceViewportY, y);
    setProperty(kPropDeviceViewportWidth, w);
    setProperty(kPropDeviceViewportHeight, h);
    setProperty(kPropDeviceViewportRight, x + w);
    setProperty(kPropDeviceViewportTop, y + h);
    applyDeviceViewport();
}

void VyrnGraphics3D::setCamera(VyrnCamera* camera, const VyrnTransform* transform) {
    if (transform) {
        // Tested before anything is stored, so a refused call leaves the former camera and
        // transform in force. Only a determinant of exactly zero is refused.
        if (transform->determinant() == 0.0f) {
            setLastError(kErrSingularCamera);
            return;
        }
        // Kept as a copy, so the caller may change or drop its transform afterwards.
        // kPropCameraTransform goes on pointing at this member.
        mCameraTransform = *transform;
    } else {
        mCameraTransform.setIdentity();
    }
    if (camera) {
        camera->requestRefresh();
    }
    setPointer(kPropCamera, camera);
    mOrder.cameraChanged();
}

// Compares addresses and never reads the camera, so it can be called while the camera is being
// destroyed.
void VyrnGraphics3D::forgetCamera(const VyrnCamera* camera) {
    if (camera && getCamera() == camera) {
        setPointer(kPropCamera, nullptr);
    }
    // A camera can itself have been drawn as a node. Its address is cleared so that an object
    // created later at the same place is not taken for the one last rendered.
    if (camera && getPointer<const void>(kPropLastRendered) == camera) {
        setPointer(kPropLastRendered, nullptr);
    }
}

// Puts its own record of failures into the context on construction and restores the former one on
// destruction. Renderings may therefore nest: an inner one collects its failures apart, and the
// outer record returns when it ends. It cannot be copied, because the context holds the address of
// its member.
class VyrnGraphics3D::FrameFailures {
public:
    explicit FrameFailures(VyrnGraphics3D& context)
        : mContext(context), mOuter(std::exchange(context.mFrameFailures, &mFailures)) {}
    ~FrameFailures() { mContext.mFrameFailures = mOuter; }
    FrameFailures(const FrameFailures&) = delete;
    FrameFailures& operator=(const FrameFailures&) = delete;

private:
    VyrnGraphics3D& mContext;
    VyrnFailuresApart mFailures;
    VyrnFailuresApart* mOuter;
};

bool VyrnGraphics3D::setFailureAside() {
    if (!mFrameFailures) {
        return false;
    }
    mFrameFailures->setAside();
    return true;
}

void VyrnGraphics3D::finishRendering() {
    // Inside a frame only that frame's failures count, so an error pending from before does not
    // matter. Outside one, as when clear is called directly, the error register decides. The flag
    // is only ever raised here; Init lowers it.
    if (mFrameFailures ? !mFrameFailures->hasFailed() : !isErrorPending()) {
        mRenderCompleted = true;
    }
}

void VyrnGraphics3D::render(VyrnWorld* world) {
    FrameFailures failures(*this);
    // Counted before the checks below, so a world without a usable camera still uses up a number.
    // The first frame gets 0, as the count starts at -1.
    setProperty(kPropFrameNumber, getProperty(kPropFrameNumber) + 1);
    VyrnCamera* camera = world ? world->getActiveCamera() : nullptr;
    VyrnVisitor* visitor = getVisitor();
    if (!camera || !camera->isProjectionValid() || !visitor) {
        return;
    }
    // The list is reset only when something else was drawn last; repeated frames of one world keep
    // it.
    if (getPointer<VyrnWorld>(kPropLastRendered) != world) {
        mOrder.resetRenderList();
        camera->requestRefresh();
        setPointer(kPropLastRendered, world);
    }
    mOrder.resetGraphicsLights();
    // Must come before the camera's world transform is read, or the frame would use the camera's
    // position from before the update.
    world->updateWorldTransform();
    const VyrnTransform& cameraWorld = camera->getWorldTransform();
    // Checked here although setCamera checks too: setCamera returns nothing, so the frame could
    // not tell that it was refused and would go on with the former camera.
    if (cameraWorld.determinant() == 0.0f) {
        setLastError(kErrSingularCamera);
        return;
    }
    setCamera(camera, &cameraWorld);
    world->preRender(true, nullptr, 1.0f);
    visitor->drawCamera(camera, &cameraWorld);
    // The background has to be drawn before the rendering order runs, or it would cover the
    // objects.
    clear(world->getBackground());
    mOrder.render(camera->getScope());
    visitor->flush();
    finishRendering();
}

void VyrnGraphics3D::render(VyrnNode* node, const VyrnTransform* transform) {
    FrameFailures failures(*this);
    VyrnCamera* camera = getCamera();
    VyrnVisitor* visitor = getVisitor();
    if (!node || !camera || !camera->isProjectionValid() || !visitor) {
        return;
    }
    // The list is rebuilt at each call, unlike for a world. Storing the node as last rendered
    // makes the next world frame reset the list too, so the node does not linger in it.
    mOrder.resetRenderList();
    setPointer(kPropLastRendered, node);
    // Without a transform the node is placed by the identity. The camera's own placement is the
    // one last given to setCamera, and no frame number is used up.
    node->preRender(true, transform ? transform : &mIdentity, 1.0f);
    visitor->drawCamera(camera, &mCameraTransform);
    mOrder.render(camera->getScope());
    visitor->flush();
    finishRendering();
}

void VyrnGraphics3D::render(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices,
                            VyrnAppearance* appearance, const VyrnTransform* transform,
                            int32_t scope) {
    FrameFailures failures(*this);
    VyrnCamera* camera = getCamera();
    VyrnVisitor* visitor = getVisitor();
    // The camera and the mesh need at least one scope bit in common: a camera scope of 3 draws a
    // mesh of scope 2 but skips one of scope 4.
    if (!camera || !camera->isProjectionValid() || !visitor || !indices ||
        (camera->getScope() & scope) == 0) {
        return;
    }
    visitor->reset();
    // -1 has every bit set, so the mesh's own scope does not narrow the choice of lights here.
    mOrder.renderLights(-1);
    // A local copy is handed on by address, which leaves the caller's const transform untouched.
    VyrnTransform model = transform ? *transform : VyrnTransform();
    indices->draw(visitor, vertices, appearance, &model);
    finishRendering();
}

void VyrnGraphics3D::render(VyrnBackground* background) {
    if (background && getVisitor()) {
        background->draw(getVisitor());
    }
    finishRendering();
}

void VyrnGraphics3D::clear(VyrnBackground* background) {
    if (getVisitor()) {
        getVisitor()->drawBackground(background);
    }
    finishRendering();
}

void VyrnGraphics3D::addImage(VyrnImage2D* image) {
    addTo(mImages, image);
}

void VyrnGraphics3D::removeImage(VyrnImage2D* image) {
    removeFrom(mImages, image);
}

void VyrnGraphics3D::addShader(VyrnShader* shader) {
    addTo(mShaders, shader);
}

void VyrnGraphics3D::removeShader(VyrnShader* shader) {
    removeFrom(mShaders, shader);
    // Programs borrow their shaders, and one deleted first must not be read at the next refresh.
    for (VyrnShaderProgram* program : mPrograms) {
        program->forgetShader(shader);
    }
}

void VyrnGraphics3D::addShaderProgram(VyrnShaderProgram* program) {
    addTo(mPrograms, program);
}

void VyrnGraphics3D::removeShaderProgram(VyrnShaderProgram* program) {
    removeFrom(mPrograms, program);
}

// Has to run before anything is rebuilt, since it judges the context by the names still stored. In
// a new context it deletes nothing and only starts a new generation. In the same one it deletes
// the textures, while their records keep the dead numbers until refreshTextures runs, so that call
// must follow.
void VyrnGraphics3D::beginRefresh() {
    VyrnVisitor* visitor = getVisitor();
    if (!visitor || !holdsLinkedPrograms()) {
        ++mContextGeneration;
        return;
    }
    // The shader cache and the programs delete their names of this generation as they make them
    // anew; the upload of the textures only forgets theirs.
    for (VyrnImage2D* image : mImages) {
        TextureData* record = image->getTexData();
        // A record without a positive number has no texture to delete.
        if (record && record->textureNumber > 0) {
            visitor->deleteTexture(record->textureNumber);
        }
    }
}

bool VyrnGraphics3D::holdsLinkedPrograms() const {
    bool linked = false;
    for (const VyrnShaderProgram* program : mPrograms) {
        if (program->getProgramID() > 0) {
            // One program that is not recognised settles the matter for all of them. Programs
            // without a name are skipped, and if none has one the result stays false.
            if (!isLinkedInCurrentContext(*program)) {
                return false;
            }
            linked = true;
        }
    }
    return linked;
}

// The order matters: the loader's shaders and the registered ones are made first, because a
// program can be linked only from shaders that exist in the current context.
void VyrnGraphics3D::refreshShaders() {
    if (VyrnShaderLoader* loader = VyrnShaderLoader::Instance()) {
        loader->refreshShaders();
    }
    for (uint32_t i = 0; i < mShaders.size(); ++i) {
        mShaders[i]->createShader();
    }
    for (uint32_t i = 0; i < mPrograms.size(); ++i) {
        mPrograms[i]->linkProgram();
    }
}

void VyrnGraphics3D::refreshTextures() {
    if (getVisitor()) {
        getVisitor()->refreshTextures();
    }
}

void VyrnGraphics3D::refreshContext() {
    beginRefresh();
    refreshShaders();
    refreshTextures();
}

void VyrnGraphics3D::refreshRenderImplementation() {
    VyrnVisitor* visitor = getVisitor();
    if (!visitor) {
        return;
    }
    // The visitor is set up as OpenGL ES whatever it was before. beginRefresh then compares the
    // old names before init2DRendering and the rebuilding make new ones, and the ready flag is
    // raised only at the end.
    visitor->init(kGfxOpenGLES);
    beginRefresh();
    visitor->init2DRendering();
    refreshShaders();
    refreshTextures();
    setProperty(kPropRendererReady, 1);
}
