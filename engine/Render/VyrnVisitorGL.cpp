/*
 * Draws the scene with OpenGL ES fixed-function calls made through the global table pGL_impl, and
 * passes what has a shader appearance on to VyrnVisitorGL2. For a node, render() places the matrix
 * and notes layer and pass, the node calls back into a mesh method, and drawSubmeshes picks the
 * submeshes that end in drawFixed. Layer, pass, alpha factor and the GL matrix stack are shared
 * between these calls, so they must be set before a strip is drawn. Capabilities, masks and the
 * matrix mode go through renderState(), which is reset when the context is set up or was lost.
 * Backgrounds, sprites and debugging shapes are drawn from client memory, with their own matrices
 * where they need them.
 */
#include "Render/VyrnVisitorGL.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPointSpriteMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Effects/VyrnObject2D.h"
#include "Effects/VyrnSprite2D.h"
#include "Effects/VyrnSprite3D.h"
#include "Effects/VyrnWidget.h"
#include "GL/VyrnFixedFunction.h"
#include "Geometry/VyrnBoundingVolume.h"
#include "Geometry/VyrnCollisionMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Image/VyrnTextureCombiner.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnLight.h"
#include "Shader/VyrnShaderAppearance.h"

namespace {

constexpr GLfloat kBlack[4] = {0, 0, 0, 0};
/// The colours of the debugging lines.
constexpr GLfloat kRed[4] = {1, 0, 0, 1};
constexpr GLfloat kYellow[4] = {1, 1, 0, 1};
constexpr GLfloat kFaintGreen[4] = {0, 1, 0, 0.1f};
constexpr GLfloat kOpaqueBlack[4] = {0, 0, 0, 1};
// The fourth value is 1, so GL treats this as a place: the origin of the light's node once the
// model-view matrix has been applied.
constexpr GLfloat kPointPosition[4] = {0, 0, 0, 1};
// A spot shines along the negative z axis of its node; GL turns the vector by the model-view
// matrix that is current when it is set.
constexpr GLfloat kSpotDirection[3] = {0, 0, -1};
constexpr GLfloat kAxisDirection[3] = {0, 0, 1};
// The fourth value is 0, so GL takes this as a direction towards the light: it lies on the node's
// positive z axis and shines down the negative one.
constexpr GLfloat kDirectionalPosition[4] = {0, 0, 1, 0};
// setUpTextureUnits ignores the textures of an appearance beyond this number, and switches off
// exactly units 1 and 0 when nothing is textured. Both places must change together.
constexpr uint32_t kFixedTextureUnits = 2;
constexpr float kNormalLength = 60.0f;
constexpr uint32_t kGreyBackground = 0x7F7F7F7F;

using State = VyrnRenderState;

// A value that matches no case falls back to GL_MODULATE, which multiplies the texture by the
// incoming colour.
GLenum textureFunction(int32_t blending) {
    switch (blending) {
        case VyrnTexture2D::kFuncAdd: return GL_ADD;
        case VyrnTexture2D::kFuncBlend: return GL_BLEND;
        case VyrnTexture2D::kFuncDecal: return GL_DECAL;
        case VyrnTexture2D::kFuncReplace: return GL_REPLACE;
        default: return GL_MODULATE;
    }
}

// The table is indexed by the distance from kAdd, so its order must follow the engine's constants:
// kAdd gives index 0 and GL_ADD, kAdd + 3 gives GL_DOT3_RGBA.
GLenum combinerFunction(int32_t function) {
    static const GLenum functions[] = {GL_ADD,         GL_ADD_SIGNED, GL_DOT3_RGB, GL_DOT3_RGBA,
                                       GL_INTERPOLATE, GL_MODULATE,   GL_REPLACE,  GL_SUBTRACT};
    // The unsigned cast lets one comparison catch both ends of the range: kAdd - 1 becomes
    // 4294967295, which is past the table, and yields GL_MODULATE.
    const uint32_t index = static_cast<uint32_t>(function - VyrnTextureCombiner::kAdd);
    return index < std::size(functions) ? functions[index] : GL_MODULATE;
}

// Looks at the low byte alone, because the same integer also carries the flags kOneMinus and
// kSourceAlpha, which applyTextureCombiner reads separately. An unknown source means the texture
// of the unit itself.
GLenum combinerSource(int32_t source) {
    switch (source & 0xFF) {
        case VyrnTextureCombiner::kConstant & 0xFF: return GL_CONSTANT;
        case VyrnTextureCombiner::kPrimary & 0xFF: return GL_PRIMARY_COLOR;
        case VyrnTextureCombiner::kPrevious & 0xFF: return GL_PREVIOUS;
        default: return GL_TEXTURE;
    }
}

// GL_REPLACE reads one argument and GL_INTERPOLATE three; the other functions of the table above
// read two. This bounds the loops over the three-element source tables in applyTextureCombiner.
uint32_t sourcesTaken(GLenum function) {
    return function == GL_REPLACE ? 1 : function == GL_INTERPOLATE ? 3 : 2;
}

// Null gives false as well, so a caller that wants to know whether it holds a shader appearance
// must test for null first, as drawSubmeshes does; otherwise it would send null down the shader
// path.
bool isFixedAppearance(const VyrnAppearanceBase* appearance) {
    return appearance && appearance->getType() == Object3DType::kAppearance;
}

// The type tag is checked before the downcast, so an index buffer of another kind gives null
// instead of a wrongly typed pointer.
VyrnTriangleStripArray* stripsOf(VyrnIndexBuffer* indices) {
    return indices && indices->getType() == Object3DType::kTriangleStripArray
               ? static_cast<VyrnTriangleStripArray*>(indices)
               : nullptr;
}

// Relies on the capabilities of successive units or lights being successive enumerators. Nothing
// is checked here: callers keep the unit below kFixedTextureUnits or the light below 8, as a
// larger one would name some other capability.
VyrnRenderState::CapabilityStates unitState(VyrnRenderState::CapabilityStates first,
                                            uint32_t unit) {
    return static_cast<VyrnRenderState::CapabilityStates>(first + unit);
}

/// One axis of a background image's crop: the part of the viewport that shows it, and the texture
/// coordinates of its two ends.
struct CropAxis {
    int32_t offset;
    int32_t length;
    float first;
    float last;
};

/// With a border, only the part of the crop that lies on the image is drawn, scaled as the whole
/// crop would be; `fromEnd` counts the offset from the far end, as GL counts rows from the bottom.
CropAxis cropAxis(bool border, bool fromEnd, int32_t start, int32_t span, int32_t imageSide,
                  int32_t textureSide, int32_t viewport) {
    // In 64 bits, where an offset plus a size of the crop, or either times the viewport, fits.
    const int64_t end = int64_t{start} + span;
    // At least 1, so that a texture without a size does not divide by zero.
    const float side = static_cast<float>(std::max(textureSide, 1));
    // Without a border this is the result: the whole viewport, with coordinates that may run
    // outside 0 to 1 when the crop reaches beyond the image. The texture's wrapping then decides
    // what is seen there.
    CropAxis axis = {0, viewport, static_cast<float>(start) / side, static_cast<float>(end) / side};
    if (!border) {
        return axis;
    }
    // The ends are cut to the image but divided by the texture's side, because the two sizes are
    // passed separately and may differ.
    axis.first = static_cast<float>(std::max(start, 0)) / side;
    axis.last = static_cast<float>(std::min<int64_t>(end, imageSide)) / side;
    // An empty or negative span would be a divisor of zero or less in the scaling below, so the
    // full viewport is kept.
    if (span <= 0) {
        return axis;
    }
    // For start -10, span 40, an image of 64 and a viewport of 200, end is 30 and visible is 30. A
    // crop that misses the image altogether gives 0, and so a length of 0.
    const int64_t visible =
        std::max<int64_t>(std::min<int64_t>(end, imageSide) - std::max(start, 0), 0);
    // The empty part of the crop that lies ahead of the image: 10 in the same example, and 0 when
    // the crop starts on the image.
    const int64_t before = std::clamp<int64_t>(-int64_t{start}, 0, span);
    // What remains of the span after the visible part and the part before it lies at the far end.
    // The example gives 40 - 30 - 10 = 0 from the far end, and 10 from the near one.
    const int64_t offset = fromEnd ? span - visible - before : before;
    // Crop units become pixels, with the product taken before the division to keep precision.
    // Counted from the near end, the example gives 10 * 200 / 40 = 50 for the offset and 30 * 200
    // / 40 = 150 for the length.
    axis.offset = static_cast<int32_t>(offset * viewport / span);
    axis.length = static_cast<int32_t>(visible * viewport / span);
    return axis;
}

} // namespace

// Copies a short strip into a batch that shares one texture, so that several strips go out in one
// draw call. Positions, coordinates and indices are copied and may change afterwards, but the
// texture and the appearance are kept as pointers and must live until Draw. False means that the
// strip was not taken and that the caller still has to draw it.
bool VyrnConnectedMesh::AddTriStrip(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                                    const float (*positions)[3], VyrnAppearance* appearance) {
    if (!canConnect || !strips || !vertices || !positions || !appearance ||
        !appearance->getTexture(0) || strips->getStripCount() == 0 ||
        strips->getStripLength(0) >= 30 || !strips->getExplicitIndices()) {
        return false;
    }
    VyrnTexture2D* texture = appearance->getTexture(0);
    // One draw call can use one texture, so a strip with another texture name sends the waiting
    // batch out first and then starts a new one.
    if (mVertexCount > 0 && texture->getTextureNumber() != mTextureName) {
        Draw();
    }
    const uint32_t length = strips->getStripLength(0);
    const uint16_t* indices = strips->getExplicitIndices();
    // The highest index tells how many vertices have to be copied, since the strip may use any
    // from 0 up to it. Indices 0, 1, 2, 5 take six vertices, the unused 3 and 4 included.
    uint32_t highest = 0;
    for (uint32_t i = 0; i < length; ++i) {
        highest = std::max<uint32_t>(highest, indices[i]);
    }
    // A strip that follows another needs two extra indices to join them; the first of a batch
    // needs none. This is worked out after the draw above, which may have emptied the batch.
    const uint32_t joining = mIndexCount > 0 ? 2 : 0;
    // Room is checked before anything is written. When the strip does not fit, the batch is drawn
    // and the strip refused, so nothing is left half copied.
    if (mVertexCount + highest + 1 > kMaxVertices || mIndexCount + joining + length > kMaxIndices) {
        Draw();
        return false;
    }
    // Besides returning the array, this fills mTexScaleBias, from which Draw builds the texture
    // matrix. Coordinates that are not pairs of shorts are replaced by zeros below.
    const VyrnVertexArray* texCoords = vertices->getTexCoords(0, mTexScaleBias);
    const int16_t* coordinates = texCoords && texCoords->hasLayout(2, VyrnVertexArray::kShort)
                                     ? texCoords->getDataAs<int16_t>()
                                     : nullptr;
    for (uint32_t v = 0; v <= highest; ++v) {
        std::memcpy(mPositions[mVertexCount + v], positions[v], sizeof mPositions[0]);
        mTexCoords[mVertexCount + v][0] = coordinates ? coordinates[2 * v] : 0;
        mTexCoords[mVertexCount + v][1] = coordinates ? coordinates[2 * v + 1] : 0;
    }
    // Repeating the last index and the first new one joins the strips by triangles without area,
    // which GL does not fill. With 0 1 2 3 waiting over four vertices, a strip 0 1 2 is added as 3
    // 4 and then 4 5 6.
    if (joining) {
        mIndices[mIndexCount] = mIndices[mIndexCount - 1];
        mIndices[mIndexCount + 1] = static_cast<uint16_t>(indices[0] + mVertexCount);
        mIndexCount += 2;
    }
    for (uint32_t i = 0; i < length; ++i) {
        // Indices are moved past the vertices already in the batch: index 2 of a strip added after
        // four vertices becomes 6.
        mIndices[mIndexCount++] = static_cast<uint16_t>(indices[i] + mVertexCount);
    }
    mVertexCount += highest + 1;
    mTexture = texture;
    mTextureName = texture->getTextureNumber();
    mAppearance = appearance;
    return true;
}

// Sends the waiting strips to GL as one strip and empties the batch. With nothing waiting it
// touches no GL state, so it may be called freely before other drawing.
void VyrnConnectedMesh::Draw() {
    if (mVertexCount == 0 || !mVisitor) {
        clear();
        return;
    }
    VyrnGLRenderState& state = *VyrnGLRenderState::Instance();
    mVisitor->applyAppearance(mAppearance);
    state.enableState(State::TEXTURE_2D);
    state.enableState(State::TEXCOORD_ARRAY);
    state.enableState(State::VERTEX_ARRAY);
    mVisitor->setTexture2D(mTexture);
    // The texture matrix turns the stored shorts into coordinates: GL applies the scale first and
    // the translation after it. A stored 128 with scale 1/256 and bias 0.25 becomes 0.75.
    state.setMatrixMode(GL_TEXTURE);
    pGL_impl->glLoadIdentity();
    pGL_impl->glTranslatef(mTexScaleBias[1], mTexScaleBias[2], mTexScaleBias[3]);
    pGL_impl->glScalef(mTexScaleBias[0], mTexScaleBias[0], 1.0f);
    // The later matrix calls of this class assume that the model-view matrix is the current one,
    // so the mode is put back at once.
    state.setMatrixMode(GL_MODELVIEW);
    pGL_impl->glTexCoordPointer(2, GL_SHORT, 0, mTexCoords);
    pGL_impl->glVertexPointer(3, GL_FLOAT, 0, mPositions);
    pGL_impl->glDrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(mIndexCount),
                             GL_UNSIGNED_SHORT, mIndices);
    clear();
}

// Takes the high-water marks before the counts are zeroed; the other order would record nothing.
// The arrays keep their old contents, which the zero counts make unreachable.
void VyrnConnectedMesh::clear() {
    mMostIndices = std::max(mMostIndices, mIndexCount);
    mMostVertices = std::max(mMostVertices, mVertexCount);
    mIndexCount = 0;
    mVertexCount = 0;
    mTexture = nullptr;
    mTextureName = -1;
    mAppearance = nullptr;
}

// The base constructors have already run, so the graphics context exists and can take properties
// here. A software kind is recorded as OpenGL ES for now; init() makes the final choice through
// setImpl.
VyrnVisitorGL::VyrnVisitorGL(eGfxImpl kind) {
    EngineUnitScope engineUnit;
    mConnectedMesh = new VyrnConnectedMesh(this);
    mScratch = new VyrnTransform;
    mDefaultBackground = new VyrnBackground;
    // The default background may be missing, and drawBackground and setBackgroundColor test for
    // that too.
    if (mDefaultBackground) {
        mDefaultBackground->setColor(0);
        mDefaultBackground->setColorClearEnable(true);
    }
    getGraphics()->setProperty(kPropMipmappingSupported, 1);
    getGraphics()->setProperty(kPropPerspectiveCorrectionSupported, 1);
    renderState().reset();
    setCurrentRenderer(kind == kGfxSoftware ? kGfxOpenGLES : kind, getGLTable());
}

VyrnVisitorGL::~VyrnVisitorGL() {
    EngineUnitScope engineUnit;
    delete mScratch;
    delete mDefaultBackground;
    delete mConnectedMesh;
    VyrnGLRenderState::release();
}

// Chooses the GL table, reads the limits and the present viewport from GL into the graphics
// context, and brings the engine's record of GL state back to its start. The table must be chosen
// first, because every query after it goes through pGL_impl.
void VyrnVisitorGL::init(eGfxImpl kind) {
    EngineUnitScope engineUnit;
    VyrnVisitorGL2::init(kind);
    VyrnGLRenderState::Instance();
    // Without OpenGL ES rendering the requested kind is overridden by the software one, and
    // mipmapping is reported as unsupported.
    if (!VyrnIsRenderEnabled(kGfxOpenGLES)) {
        getGraphics()->setProperty(kPropMipmappingSupported, 0);
        kind = kGfxSoftware;
    }
    setImpl(kind);
    // Starts at zero, so that a query which writes nothing still ends in the lower bound of 256
    // set below.
    GLint limits[2] = {0, 0};
    pGL_impl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits);
    const int32_t width = std::max<int32_t>(limits[0], 256);
    const int32_t height = std::max<int32_t>(limits[1], 256);
    getGraphics()->setProperty(kPropMaxViewportWidth, width);
    getGraphics()->setProperty(kPropMaxViewportHeight, height);
    // The single dimension is the smaller side, so a square of that size fits both limits: 4096 by
    // 2048 gives 2048.
    getGraphics()->setProperty(kPropMaxViewportDimension, std::min(width, height));
    GLint viewport[4] = {0, 0, 0, 0};
    pGL_impl->glGetIntegerv(GL_VIEWPORT, viewport);
    getGraphics()->setViewport(viewport[0], viewport[1], static_cast<uint32_t>(viewport[2]),
                               static_cast<uint32_t>(viewport[3]));
    getGraphics()->setDeviceDimensions(viewport[2], viewport[3]);
    renderState().reset();
    mUsesBufferObjects = false;
    mMaterialColor = false;
    mLightsOn = false;
    // Rows of pixels are tightly packed.
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pGL_impl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    readTextureLimits();
}

// The placeholder table is used when software rendering is both asked for and enabled. Any other
// request ends with the GL table and is recorded as kGfxOpenGLES, whatever kind was passed.
void VyrnVisitorGL::setImpl(eGfxImpl kind) {
    if (kind == kGfxSoftware && VyrnIsRenderEnabled(kGfxSoftware)) {
        setCurrentRenderer(kind, &getPlaceholder());
        renderState().reset();
        return;
    }
    setCurrentRenderer(kGfxOpenGLES, getGLTable());
    // For these two kinds the recorded state is dropped, so that capabilities are not skipped as
    // already set; for another kind the record is kept.
    if (kind == kGfxOpenGLES || kind == kGfxSoftware) {
        renderState().reset();
    }
}

// Brackets one node: the matrix is pushed, placed and popped again, so the node leaves the
// model-view matrix as it was. The layer and pass stored here are what drawSubmeshes and
// drawTriangleStripArray filter by, so they must be set before the node draws itself.
void VyrnVisitorGL::render(VyrnNode* node, const VyrnTransform* transform, int32_t layer,
                           eRenderFilter pass) {
    if (!node) {
        return;
    }
    pGL_impl->glPushMatrix();
    renderState().multCurrentMatrix(transform ? transform : &node->getWorldTransform());
    mCurrentLayer = layer;
    mCurrentPass = pass;
    // The node gets the caller's transform, which may be null, and not the world transform that
    // was used for the matrix.
    node->draw(this, transform);
    node->setFrameRendering(getGraphics()->getFrameNumber());
    pGL_impl->glPopMatrix();
}

// The common path of plain, skinned and morphing meshes. The alpha factor is stored before any
// strip is drawn, because applyMaterial and setUpColors both take it from the member.
void VyrnVisitorGL::drawSubmeshes(VyrnMesh* mesh, VyrnVertexBuffer* vertices) {
    mMaterialColor = mesh->isOwnFormat();
    mCurrentAlpha = mesh->getEffectiveAlpha();
    if (!vertices) {
        return;
    }
    const VyrnVertexArray* positions = vertices->getPositions();
    const bool scaled = !vertices->getFixedPositions() && positions &&
                        positions->getComponentType() != VyrnVertexArray::kFloat;
    bool pushed = false;
    for (uint32_t i = 0; i < mesh->getSubmeshCount(); ++i) {
        const bool opaque = mesh->isSubMeshOpaque(i);
        // Each of the two passes turns away the submeshes that belong to the other; any other pass
        // value lets both kinds through.
        if ((mCurrentPass == kRenderOpaque && !opaque) ||
            (mCurrentPass == kRenderTransparent && opaque)) {
            continue;
        }
        VyrnAppearanceBase* appearance = mesh->getAppearance(i);
        VyrnTriangleStripArray* strips = mesh->getStripArray(i);
        if (!strips) {
            continue;
        }
        // Shader appearances get the mesh and the camera before the draw and then go straight to
        // the base class. A null appearance takes the fixed-function path, where
        // drawTriangleStripArray drops it.
        if (appearance && !isFixedAppearance(appearance)) {
            auto* shaderAppearance = static_cast<VyrnShaderAppearance*>(appearance);
            shaderAppearance->preRender(mesh, getGraphics()->getCamera());
            VyrnVisitorGL2::drawTriangleStripArray(strips, vertices, appearance);
        } else {
            if (scaled && !pushed) {
                const float* scaleBias = vertices->getPositionScaleBias();
                pGL_impl->glPushMatrix();
                pGL_impl->glTranslatef(scaleBias[1], scaleBias[2], scaleBias[3]);
                pGL_impl->glScalef(scaleBias[0], scaleBias[0], scaleBias[0]);
                pushed = true;
            }
            pGL_impl->setRenderingMode(kRenderingFixedFunction);
            drawTriangleStripArray(strips, vertices, appearance);
        }
        // An error recorded by one strip, such as missing positions, ends the mesh; the remaining
        // submeshes are not tried.
        if (isErrorPending()) {
            break;
        }
    }
    // The break above leads here too, so the matrix stack stays balanced when a submesh fails.
    if (pushed) {
        pGL_impl->glPopMatrix();
    }
}

void VyrnVisitorGL::drawMesh(VyrnMesh* mesh) {
    if (!mesh) {
        return;
    }
    VyrnVertexBuffer* vertices = mesh->getDeformedVertexBuffer();
    // Positions rewritten every frame stay in client memory.
    if (VyrnVertexArray* positions = vertices ? vertices->getPositions() : nullptr) {
        positions->setUsesBufferObject(false);
    }
    // A mesh that is not deformed falls back to its draw buffer; drawSubmeshes copes with null,
    // should there be neither.
    drawSubmeshes(mesh, vertices ? vertices : mesh->getDrawBuffer());
}

void VyrnVisitorGL::drawSkinnedMesh(VyrnSkinnedMesh* mesh) {
    if (mesh) {
        VyrnVertexBuffer* vertices = mesh->getDeformedVertexBuffer();
        drawSubmeshes(mesh, vertices ? vertices : mesh->getVertexBuffer());
    }
}

// There is no fallback to an undeformed buffer: without morphed vertices drawSubmeshes returns
// before it draws.
void VyrnVisitorGL::drawMorphingMesh(VyrnMorphingMesh* mesh) {
    if (mesh) {
        drawSubmeshes(mesh, mesh->getMorphedVertexBuffer());
    }
}

// Draws from the mesh's own float positions while colours, normals and texture coordinates come
// from the deformed buffer. When either is missing the mesh takes the ordinary path. Submeshes
// with a shader appearance are passed over here.
void VyrnVisitorGL::drawDeformedMesh(VyrnMesh* mesh) {
    if (!mesh) {
        return;
    }
    const float* positions = mesh->getDeformedFloatPositions();
    VyrnVertexBuffer* vertices = mesh->getDeformedVertexBuffer();
    if (!positions || !vertices) {
        drawMesh(mesh);
        return;
    }
    mMaterialColor = mesh->isOwnFormat();
    mCurrentAlpha = mesh->getEffectiveAlpha();
    for (uint32_t i = 0; i < mesh->getSubmeshCount(); ++i) {
        VyrnAppearanceBase* appearance = mesh->getAppearance(i);
        if (isFixedAppearance(appearance)) {
            drawTriangleStripArrayFixedVerts(mesh->getStripArray(i), vertices, nullptr,
                                             reinterpret_cast<const float(*)[3]>(positions),
                                             static_cast<VyrnAppearance*>(appearance), mesh);
        }
    }
}

// The layer decides here whether a submesh is drawn: one whose appearance names another layer than
// the last render() call is left for the call that brings its layer. The statistics count is
// raised before that test, so it counts calls and not strips that reached GL.
void VyrnVisitorGL::drawTriangleStripArray(VyrnTriangleStripArray* strips,
                                           VyrnVertexBuffer* vertices,
                                           VyrnAppearanceBase* appearance) {
    if (appearance && !isFixedAppearance(appearance)) {
        VyrnVisitorGL2::drawTriangleStripArray(strips, vertices, appearance);
        return;
    }
    ++getRenderingInformation().fixedFunctionDraws;
    if (!strips || !vertices || !appearance || appearance->getLayer() != mCurrentLayer) {
        return;
    }
    const VyrnVertexArray* array = vertices->getPositions();
    const float* positions = vertices->getFixedPositions();
    // The fixed-function path hands GL plain floats. Ready-made float positions win, then an array
    // that already holds floats; with neither, positions stays null and drawFixed records the
    // error.
    if (!positions && array && array->getComponentType() == VyrnVertexArray::kFloat) {
        positions = array->getDataAs<float>();
    }
    drawFixed(strips, vertices, appearance, positions, false);
}

// Draws from positions supplied by the caller, three floats to a vertex. Neither the layer nor the
// pass is looked at, and a material's diffuse colour may stand in for vertex colours, depending on
// mMaterialColor.
void VyrnVisitorGL::drawTriangleStripArrayFixedVerts(VyrnTriangleStripArray* strips,
                                                     VyrnVertexBuffer* vertices, VyrnVertexBuffer*,
                                                     const float (*positions)[3],
                                                     VyrnAppearance* appearance, VyrnMesh*) {
    // Strips waiting in the batch go out first, so they are drawn before this one and with the
    // state that Draw sets for them.
    if (mConnectedMesh) {
        mConnectedMesh->Draw();
    }
    if (!strips || !vertices || !appearance) {
        return;
    }
    pGL_impl->setRenderingMode(kRenderingFixedFunction);
    drawFixed(strips, vertices, appearance, positions ? positions[0] : nullptr, mMaterialColor);
}

// Binds up to two textures and loads a texture matrix for each. A unit missing its texture, image
// or coordinates is switched off, so that it does not show what an earlier draw bound. Leaves unit
// 0 active and the model-view matrix mode current, as the later steps expect.
void VyrnVisitorGL::setUpTextureUnits(VyrnAppearance& appearance, VyrnVertexBuffer& vertices) {
    bool textured = false;
    const uint32_t units = std::min(appearance.getTextureCount(), kFixedTextureUnits);
    for (uint32_t i = 0; i < units; ++i) {
        pGL_impl->glActiveTexture(GL_TEXTURE0 + i);
        // The server side and the client side each have their own active unit: the first governs
        // binding and the texture matrix, the second the coordinate pointer. Both have to name the
        // same unit.
        pGL_impl->glClientActiveTexture(GL_TEXTURE0 + i);
        VyrnTexture2D* texture = appearance.getTexture(i);
        const VyrnVertexArray* coordinates = vertices.getTexCoords(i);
        if (!texture || !texture->getImage() || !coordinates) {
            renderState().disableState(unitState(State::TEXTURE_2D, i));
            renderState().disableState(unitState(State::TEXCOORD_ARRAY, i));
            continue;
        }
        renderState().enableState(unitState(State::TEXTURE_2D, i));
        renderState().enableState(unitState(State::TEXCOORD_ARRAY, i));
        setTexture2D(texture);
        texture->getCompositeTransform(mScratch);
        // The engine keeps its matrices by rows and GL reads them by columns, so the copy in
        // mScratch is transposed before it is loaded.
        mScratch->transpose();
        renderState().setMatrixMode(GL_TEXTURE);
        pGL_impl->glLoadMatrixf(mScratch->elements());
        // Coordinates already converted to floats are passed as they are. Otherwise the stored
        // array is used, and its scale and bias go into the texture matrix instead of being
        // applied to each vertex.
        if (const float* floats = vertices.getFixedTexCoords(i)) {
            pGL_impl->glTexCoordPointer(static_cast<GLint>(coordinates->getComponentCount()),
                                        GL_FLOAT, 0, floats);
        } else {
            float scaleBias[4];
            vertices.getTexCoords(i, scaleBias);
            if (coordinates->getComponentType() != VyrnVertexArray::kFloat) {
                // Multiplied onto the loaded matrix, so GL applies it first: a stored value is
                // scaled, then shifted, and only then run through the texture's own transform.
                // Stored 64 with scale 1/128 and bias 0.25 gives 0.75.
                pGL_impl->glTranslatef(scaleBias[1], scaleBias[2], scaleBias[3]);
                pGL_impl->glScalef(scaleBias[0], scaleBias[0], 1.0f);
            }
            renderState().setTexCoordsPointer(const_cast<VyrnVertexArray*>(coordinates));
        }
        renderState().setMatrixMode(GL_MODELVIEW);
        textured = true;
    }
    if (!textured) {
        for (uint32_t unit : {1u, 0u}) {
            pGL_impl->glActiveTexture(GL_TEXTURE0 + unit);
            renderState().disableState(unitState(State::TEXTURE_2D, unit));
            renderState().disableState(unitState(State::TEXCOORD_ARRAY, unit));
        }
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0);
}

// Chooses the colour source in this order: the material when it does not track vertex colours,
// then the vertex colours, then one colour for the whole strip. The array is switched off in the
// first and last case, as an enabled one would override the current colour.
void VyrnVisitorGL::setUpColors(VyrnAppearance& appearance, VyrnVertexBuffer& vertices,
                                bool materialColored) {
    VyrnMaterial* material = appearance.getMaterial();
    if (material && !material->isVertexColorTrackingEnabled()) {
        renderState().disableState(State::COLOR_ARRAY);
        return;
    }
    if (vertices.getColors() && vertices.getRGBAColors()) {
        renderState().enableState(State::COLOR_ARRAY);
        // The alpha factor has to be worked into the bytes before the pointer is set, because the
        // colour array replaces glColor4f and with it any alpha given there.
        vertices.applyAlphaFactor(mCurrentAlpha, false);
        pGL_impl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, vertices.getRGBAColors());
        return;
    }
    renderState().disableState(State::COLOR_ARRAY);
    float color[4];
    if (materialColored && material) {
        argbToFloats(material->getColor(VyrnMaterial::kDiffuse), color);
    } else {
        std::copy_n(vertices.getDefaultColorFloats(), 4, color);
    }
    // With a single colour the factor is just multiplied in: a default alpha of 0.5 under an
    // effective alpha of 0.5 is drawn at 0.25.
    pGL_impl->glColor4f(color[0], color[1], color[2], color[3] * mCurrentAlpha);
}

// Sets all the state for one strip array and draws it. The caller has checked strips and vertices,
// which are used here without a test; null positions are allowed and record kErrNoPositions.
void VyrnVisitorGL::drawFixed(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                              VyrnAppearanceBase* base, const float* positions,
                              bool materialColored) {
    if (!isFixedAppearance(base)) {
        return;
    }
    auto& appearance = *static_cast<VyrnAppearance*>(base);
    applyAppearance(&appearance);
    if (!positions) {
        setLastError(kErrNoPositions);
        return;
    }
    const float* normals = vertices->getFixedNormals();
    // Normals matter for lighting, so they are sent just when there is a material. GL's
    // normalising goes with them, because a scale in the model-view matrix would otherwise change
    // their length and so the brightness.
    if (appearance.getMaterial() && normals) {
        renderState().enableState(State::NORMAL_ARRAY);
        renderState().enableState(State::NORMALIZE);
        pGL_impl->glNormalPointer(GL_FLOAT, 0, normals);
    } else {
        renderState().disableState(State::NORMAL_ARRAY);
        renderState().disableState(State::NORMALIZE);
    }
    setUpTextureUnits(appearance, *vertices);
    setUpColors(appearance, *vertices, materialColored);
    renderState().enableState(State::VERTEX_ARRAY);
    pGL_impl->glVertexPointer(3, GL_FLOAT, 0, positions);
    drawStrips(*strips, vertices->getDrawableVertexCount());
    if (VyrnCompositingMode* mode = appearance.getCompositingMode()) {
        renderState().setDepthMask(mode->isDepthWriteEnabled());
    }
}

// Puts the parts of an appearance into GL one by one; shader appearances go to the base class. It
// can be called without drawing, as Draw of the batch does.
void VyrnVisitorGL::applyAppearance(VyrnAppearanceBase* base) {
    if (!base) {
        return;
    }
    if (!isFixedAppearance(base)) {
        VyrnVisitorGL2::applyAppearance(base);
        return;
    }
    auto* appearance = static_cast<VyrnAppearance*>(base);
    applyCompositingMode(compositingModeOf(appearance));
    if (appearance->getFog()) {
        applyFog(appearance->getFog());
    } else {
        // Fog stays on in GL until it is switched off, so an appearance without fog has to do that
        // or it would inherit the fog of the previous one.
        renderState().disableState(State::FOG);
    }
    applyPolygonMode(polygonModeOf(appearance));
    // Without a point sprite mode the parameters set last stay in GL.
    if (appearance->getPointSpriteMode()) {
        applyPointSpriteMode(appearance->getPointSpriteMode());
    }
    applyMaterial(appearance->getMaterial());
}

void VyrnVisitorGL::applyMaterial(VyrnMaterial* material) {
    // A null material is passed on too, and the alpha factor goes along because it belongs to the
    // mesh and not to the material.
    renderState().setMaterial(material, mCurrentAlpha);
}

void VyrnVisitorGL::applyCompositingMode(VyrnCompositingMode* mode) {
    if (!mode) {
        return;
    }
    renderState().setCompositingMode(mode);
    const int32_t blending = mode->getBlending();
    // A value outside the range from kAlpha to kReplace leaves the blending as it was, while the
    // masks, the depth settings and the alpha test below are still applied.
    if (blending >= VyrnCompositingMode::kAlpha && blending <= VyrnCompositingMode::kReplace) {
        applyBlending(blending);
    }
    renderState().setColorMask(mode->isColorWriteEnabled(), mode->isAlphaWriteEnabled());
    renderState().setDepthMask(mode->isDepthWriteEnabled());
    applyDepthSettings(*mode);
    const float threshold = mode->getAlphaThreshold();
    // At threshold 0 the test would let every fragment through, so it is switched off. At 0.5
    // fragments with an alpha of 0.5 or more are kept.
    if (threshold == 0.0f) {
        renderState().disableState(State::ALPHA_TEST);
    } else {
        renderState().enableState(State::ALPHA_TEST);
        pGL_impl->glAlphaFunc(GL_GEQUAL, threshold);
    }
    // Equal depth passes, so a surface drawn a second time at the same depth still shows over the
    // first.
    renderState().setDepthFunc(GL_LEQUAL);
}

void VyrnVisitorGL::applyPolygonMode(VyrnPolygonMode* mode) {
    if (!mode) {
        return;
    }
    // When applyFaces returns false, the light model and the shading below are left as they are.
    if (!applyFaces(*mode, takeFrontFaceFlag())) {
        return;
    }
    const VyrnPolygonModeProperty property = mode->getProperty();
    pGL_impl->glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, property.isTwoSidedLighting() ? 1.0f : 0.0f);
    pGL_impl->glShadeModel(property.isSmoothShading() ? GL_SMOOTH : GL_FLAT);
}

void VyrnVisitorGL::applyPointSpriteMode(VyrnPointSpriteMode* mode) {
    if (!mode) {
        return;
    }
    const VyrnPointSpriteMode::Parameters& parameters = mode->getParameters();
    pGL_impl->glPointParameterf(GL_POINT_SIZE_MIN, parameters.minSize);
    pGL_impl->glPointParameterf(GL_POINT_SIZE_MAX, parameters.maxSize);
    pGL_impl->glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, parameters.fadeThreshold);
    pGL_impl->glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, parameters.attenuation);
}

// Sets the parameters that belong to the mode: the density for exponential fog, the two distances
// for linear fog. Another mode switches fog on and sets just the colour, leaving GL's mode as it
// was.
void VyrnVisitorGL::applyFog(VyrnFog* fog) {
    if (!fog) {
        return;
    }
    renderState().enableState(State::FOG);
    if (fog->getMode() == VyrnFog::kExponential) {
        pGL_impl->glFogf(GL_FOG_MODE, GL_EXP);
        pGL_impl->glFogf(GL_FOG_DENSITY, fog->getDensity());
    } else if (fog->getMode() == VyrnFog::kLinear) {
        pGL_impl->glFogf(GL_FOG_MODE, GL_LINEAR);
        pGL_impl->glFogf(GL_FOG_START, fog->getNearDistance());
        pGL_impl->glFogf(GL_FOG_END, fog->getFarDistance());
    }
    float color[4];
    argbToFloats(fog->getColor(), color);
    // Fog changes a fragment's red, green and blue but not its alpha, so this component has no
    // effect on the picture.
    color[3] = 0.0f;
    pGL_impl->glFogfv(GL_FOG_COLOR, color);
}

// Translates the engine's combiner for the active texture unit. Colour and alpha have separate
// functions and sources, and each source packs its origin in the low byte with flags beside it.
// The texture must be bound to the unit in question first, as setTexture2D does.
void VyrnVisitorGL::applyTextureCombiner(VyrnTextureCombiner* combiner, uint32_t color) {
    if (!combiner) {
        return;
    }
    pGL_impl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const VyrnTextureCombiner::Channel& rgb = combiner->getColorChannel();
    const VyrnTextureCombiner::Channel& alpha = combiner->getAlphaChannel();
    const GLenum rgbFunction = combinerFunction(rgb.function);
    const GLenum alphaFunction = combinerFunction(alpha.function);
    // GL takes enumerants through the float call as well; their values are small enough for a
    // float to hold exactly.
    pGL_impl->glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLfloat>(rgbFunction));
    pGL_impl->glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLfloat>(alphaFunction));
    float constant[4];
    argbToFloats(color, constant);
    pGL_impl->glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    static const GLenum rgbSources[] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static const GLenum rgbOperands[] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum alphaSources[] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static const GLenum alphaOperands[] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    // Just the arguments that the function reads are set: GL_REPLACE sets the first,
    // GL_INTERPOLATE all three. The others keep old values that GL does not look at.
    for (uint32_t i = 0; i < sourcesTaken(rgbFunction); ++i) {
        const int32_t source = rgb.sources[i];
        const bool oneMinus = (source & VyrnTextureCombiner::kOneMinus) != 0;
        const bool ofAlpha = (source & VyrnTextureCombiner::kSourceAlpha) != 0;
        pGL_impl->glTexEnvf(GL_TEXTURE_ENV, rgbSources[i],
                            static_cast<GLfloat>(combinerSource(source)));
        // Two flags select one of four operands: the colour or the alpha of the source, each as it
        // is or subtracted from one.
        pGL_impl->glTexEnvf(
            GL_TEXTURE_ENV, rgbOperands[i],
            static_cast<GLfloat>(ofAlpha ? (oneMinus ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA)
                                         : (oneMinus ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR)));
    }
    for (uint32_t i = 0; i < sourcesTaken(alphaFunction); ++i) {
        const int32_t source = alpha.sources[i];
        const bool oneMinus = (source & VyrnTextureCombiner::kOneMinus) != 0;
        pGL_impl->glTexEnvf(GL_TEXTURE_ENV, alphaSources[i],
                            static_cast<GLfloat>(combinerSource(source)));
        // The alpha channel can take nothing but alpha, so of the two flags only kOneMinus matters
        // here.
        pGL_impl->glTexEnvf(GL_TEXTURE_ENV, alphaOperands[i],
                            static_cast<GLfloat>(oneMinus ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA));
    }
}

// Works on the active unit, so the caller selects that first. The combiner or blending is set
// after the binding has succeeded; when it fails, the texture environment stays that of the
// previous draw.
void VyrnVisitorGL::setTexture2D(VyrnTexture2D* texture, VyrnMesh*) {
    if (!texture || !texture->getImage()) {
        return;
    }
    renderState().enableState(State::TEXTURE_2D);
    if (!bindTexture(texture)) {
        return;
    }
    if (texture->getCombiner()) {
        applyTextureCombiner(texture->getCombiner(), texture->getBlendColor());
    } else {
        renderState().setTextureBlending(
            static_cast<int32_t>(textureFunction(texture->getBlending())),
            texture->getBlendColor());
    }
}

void VyrnVisitorGL::setImage2D(VyrnImage2D* image) {
    TextureData* record = image ? image->getTexData() : nullptr;
    if (!record || record->textureNumber != TextureData::kNoTexture) {
        return;
    }
    // The name is stored before the upload: refreshImage2D sends an image without a name back
    // here, and would do so again if it were still missing.
    record->textureNumber = addTexture();
    refreshImage2D(image);
}

// Uploads the pixels under the name the image already has, so whatever refers to that name sees
// the new picture. An image that has no name yet goes through setImage2D, which returns here with
// one.
void VyrnVisitorGL::refreshImage2D(VyrnImage2D* image) {
    TextureData* record = image ? image->getTexData() : nullptr;
    if (!record) {
        return;
    }
    if (record->textureNumber == TextureData::kNoTexture) {
        setImage2D(image);
        return;
    }
    const uint8_t* pixels = image->getImageArray();
    // A negative number would turn into a huge unsigned name; it is raised to 0, GL's default
    // texture.
    pGL_impl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::max(record->textureNumber, 0)));
    // GL otherwise expects each row to start at a multiple of four bytes. An RGB row three pixels
    // wide has 9 bytes, and GL would step 12, so every row after the first would be read from the
    // wrong place.
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int32_t format = image->getFormat();
    const GLenum glFormat = formatToGL(format);
    // Compressed data needs its own call with a byte count, as GL cannot work the size out from
    // width and height alone. Without a count no upload is made.
    if (isCompressedFormat(format) && image->getCompressedSize() != 0) {
        pGL_impl->glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, image->getWidth(),
                                         image->getHeight(), 0,
                                         static_cast<GLsizei>(image->getCompressedSize()), pixels);
    } else if (!isCompressedFormat(format)) {
        pGL_impl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), image->getWidth(),
                               image->getHeight(), 0, glFormat, pixelTypeToGL(format), pixels);
    }
    getRenderingInformation().textureBytesUploaded += image->getByteSize();
    VyrnMyLoader* loader = VyrnMyLoader::existing();
    // The pixels are given up after the upload just when all of this holds; the file matters
    // because it is where they can be read from again.
    if (loader && loader->dropsPixels() && image->inSaveMemoryMode() && image->isFromFile()) {
        image->cleanImage();
    }
}

void VyrnVisitorGL::bindTextureBuffer(int32_t name, const uint8_t* pixels, int32_t format,
                                      int32_t width, int32_t height) {
    pGL_impl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::max(name, 0)));
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum glFormat = formatToGL(format);
    pGL_impl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0,
                           glFormat, pixelTypeToGL(format), pixels);
}

int32_t VyrnVisitorGL::addTexture() {
    GLuint name = 0;
    pGL_impl->glGenTextures(1, &name);
    return static_cast<int32_t>(name);
}

// Zero and negative names are not sent to GL. Setting the caller's variable to -1 makes a second
// call harmless.
void VyrnVisitorGL::deleteTexture(int32_t& name) {
    if (name > 0) {
        const GLuint texture = static_cast<GLuint>(name);
        pGL_impl->glDeleteTextures(1, &texture);
    }
    name = -1;
}

void VyrnVisitorGL::replaceTextureSubImage(VyrnTexture2D* texture, VyrnImage2D* image, int32_t x,
                                           int32_t y) {
    if (!image) {
        return;
    }
    // Its pixels are in its own format, which need not be the texture's.
    uploadSubImage(texture, image->getImageArray(), image->getFormat(), x, y, image->getWidth(),
                   image->getHeight());
}

void VyrnVisitorGL::replaceTextureSubImage(VyrnTexture2D* texture, const uint8_t* pixels, int32_t x,
                                           int32_t y, int32_t width, int32_t height) {
    if (texture && texture->getImage()) {
        // The raw bytes carry no format of their own, so that of the texture's image is assumed;
        // the caller must supply pixels laid out that way.
        uploadSubImage(texture, pixels, texture->getImage()->getFormat(), x, y, width, height);
    }
}

void VyrnVisitorGL::uploadSubImage(VyrnTexture2D* texture, const uint8_t* pixels, int32_t format,
                                   int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!texture || !texture->getImage() || !pixels) {
        return;
    }
    // Binding comes first because glTexSubImage2D writes into whatever texture is bound. The
    // rectangle has to lie inside that texture, or GL rejects the call.
    setTexture2D(texture);
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pGL_impl->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, formatToGL(format),
                              pixelTypeToGL(format), pixels);
}

// Used after the GL context was lost, when the old texture names mean nothing. All of them are
// forgotten before the first upload, since setImage2D skips an image that still has a number.
// Should two images share a record, the second then finds the new name and is not uploaded twice.
void VyrnVisitorGL::refreshTextures() {
    pGL_impl->resetContext();
    // A new context starts with GL's alignment of four bytes, so the packing chosen in init() has
    // to be set again.
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pGL_impl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const VyrnStl_Vector<VyrnImage2D*>& images = getGraphics()->getImages();
    for (VyrnImage2D* image : images) {
        if (TextureData* record = image->getTexData()) {
            record->textureNumber = TextureData::kNoTexture;
        }
    }
    for (uint32_t i = 0; i < images.size(); ++i) {
        VyrnImage2D* image = images[i];
        if (!image->getTexData()) {
            continue;
        }
        // Only what had to be read again for the upload is dropped again.
        const bool hadPixels = image->hasPixels();
        setImage2D(image);
        if (!hadPixels && image->isFromFile()) {
            image->cleanImage();
        }
    }
    // Comes after the uploads, and drops a record of capabilities and bindings that described the
    // old context; otherwise later calls would be skipped as already done.
    renderState().reset();
    pGL_impl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The function pointer may be null, in which case there is nothing to prepare. Its argument
    // tells whether the table can compile shaders.
    if (pGL_impl->InitFFXShader && getGraphics()->getProperty(kPropFixedFunctionEnabled) != 0) {
        pGL_impl->InitFFXShader(pGL_impl->glCompileShader ? 1 : 0);
    }
}

void VyrnVisitorGL::resetLights() {
    // Stops at light 6, so light 7 keeps its state.
    for (uint32_t i = 0; i < 7; ++i) {
        turnLightOff(i);
    }
    pGL_impl->glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kBlack);
    mLightsOn = false;
}

void VyrnVisitorGL::turnLightOff(uint32_t index) {
    // GL guarantees eight lights. The bound also keeps unitState from running past the light
    // capabilities into others.
    if (index < 8) {
        renderState().disableState(unitState(State::LIGHT0, index));
    }
}

// GL multiplies a light's position and spot direction by the model-view matrix current at the time
// of the call. So the node's matrix is applied first, constant vectors in the light's own space
// are set, and the matrix is popped at the end. The camera's view must already be loaded.
void VyrnVisitorGL::drawLight(VyrnLight* light, const VyrnTransform* transform, uint32_t index) {
    if (!light || index >= 8) {
        return;
    }
    mLightsOn = true;
    pGL_impl->glPushMatrix();
    // With this patch the matrix is built anew from the recorded view and the light's transform;
    // otherwise the transform is multiplied onto whatever matrix is current.
    if (getRendererPatches() == kPatchLightPlacement) {
        drawLightNode(light, transform);
    } else {
        drawNode(light, transform);
    }
    const VyrnLight::Parameters& parameters = light->getParameters();
    // Each byte is scaled by the intensity into GL's range: 0xFF8000 at intensity 0.5 gives 0.5
    // red, about 0.25 green and no blue. An intensity above 1 can take a component over 1.
    GLfloat color[4] = {
        static_cast<float>(parameters.color >> 16 & 0xFF) * parameters.intensity / 255.0f,
        static_cast<float>(parameters.color >> 8 & 0xFF) * parameters.intensity / 255.0f,
        static_cast<float>(parameters.color & 0xFF) * parameters.intensity / 255.0f, 0.0f};
    renderState().enableState(State::LIGHTING);
    renderState().enableState(unitState(State::LIGHT0, index));
    const GLenum name = GL_LIGHT0 + index;
    switch (parameters.mode) {
        // Diffuse and specular are blackened, because GL keeps the values of whatever light used
        // this index before. The cutoff of 180 means no cone, and the attenuation 1, 0, 0 no
        // fading with distance.
        case VyrnLight::kAmbient:
            pGL_impl->glLightfv(name, GL_AMBIENT, color);
            pGL_impl->glLightfv(name, GL_DIFFUSE, kBlack);
            pGL_impl->glLightfv(name, GL_SPECULAR, kBlack);
            pGL_impl->glLightfv(name, GL_POSITION, kPointPosition);
            pGL_impl->glLightfv(name, GL_SPOT_DIRECTION, kAxisDirection);
            pGL_impl->glLightf(name, GL_SPOT_CUTOFF, 180.0f);
            pGL_impl->glLightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
            pGL_impl->glLightf(name, GL_LINEAR_ATTENUATION, 0.0f);
            pGL_impl->glLightf(name, GL_QUADRATIC_ATTENUATION, 0.0f);
            break;
        // The attenuation is not set, since GL ignores it for a light whose position has 0 as its
        // fourth value.
        case VyrnLight::kDirectional:
            pGL_impl->glLightfv(name, GL_AMBIENT, kBlack);
            pGL_impl->glLightfv(name, GL_DIFFUSE, color);
            pGL_impl->glLightfv(name, GL_SPECULAR, color);
            pGL_impl->glLightfv(name, GL_POSITION, kDirectionalPosition);
            pGL_impl->glLightfv(name, GL_SPOT_DIRECTION, kAxisDirection);
            pGL_impl->glLightf(name, GL_SPOT_CUTOFF, 180.0f);
            break;
        case VyrnLight::kOmni:
            pGL_impl->glLightfv(name, GL_AMBIENT, kBlack);
            pGL_impl->glLightfv(name, GL_DIFFUSE, color);
            // Highlights can be turned off for this kind of light alone, while the diffuse part
            // keeps the full colour.
            pGL_impl->glLightfv(name, GL_SPECULAR,
                                parameters.omniSpecularOff ? kOpaqueBlack : color);
            pGL_impl->glLightfv(name, GL_POSITION, kPointPosition);
            pGL_impl->glLightfv(name, GL_SPOT_DIRECTION, kAxisDirection);
            pGL_impl->glLightf(name, GL_SPOT_CUTOFF, 180.0f);
            pGL_impl->glLightf(name, GL_CONSTANT_ATTENUATION, parameters.constantAttenuation);
            pGL_impl->glLightf(name, GL_LINEAR_ATTENUATION, parameters.linearAttenuation);
            pGL_impl->glLightf(name, GL_QUADRATIC_ATTENUATION, parameters.quadraticAttenuation);
            break;
        case VyrnLight::kSpot:
            pGL_impl->glLightfv(name, GL_AMBIENT, kBlack);
            pGL_impl->glLightfv(name, GL_DIFFUSE, color);
            pGL_impl->glLightfv(name, GL_SPECULAR, color);
            pGL_impl->glLightfv(name, GL_POSITION, kPointPosition);
            pGL_impl->glLightfv(name, GL_SPOT_DIRECTION, kSpotDirection);
            pGL_impl->glLightf(name, GL_SPOT_EXPONENT, parameters.spotExponent);
            pGL_impl->glLightf(name, GL_SPOT_CUTOFF, parameters.spotAngle);
            pGL_impl->glLightf(name, GL_CONSTANT_ATTENUATION, parameters.constantAttenuation);
            pGL_impl->glLightf(name, GL_LINEAR_ATTENUATION, parameters.linearAttenuation);
            pGL_impl->glLightf(name, GL_QUADRATIC_ATTENUATION, parameters.quadraticAttenuation);
            break;
        default: break;
    }
    pGL_impl->glPopMatrix();
}

// Loads view times transform outright, replacing the current matrix instead of multiplying it. The
// transform passed in wins over the node's world transform; with neither, the matrix is left
// alone.
void VyrnVisitorGL::drawLightNode(VyrnNode* node, const VyrnTransform* transform) {
    const VyrnTransform* placed = transform ? transform
                                  : node    ? &node->getWorldTransform()
                                            : nullptr;
    if (!placed) {
        return;
    }
    VyrnTransform modelView = renderState().getView();
    modelView.postMultiply(placed);
    // The product is kept by rows while glLoadMatrixf reads columns.
    modelView.transpose();
    pGL_impl->glLoadMatrixf(modelView.elements());
}

void VyrnVisitorGL::drawCamera(VyrnCamera* camera, const VyrnTransform* transform) {
    // When the camera is not accepted, the matrices of the previous one stay loaded.
    if (!renderState().setCamera(camera, transform)) {
        return;
    }
    if (renderState().isProjectionChanged()) {
        renderState().setMatrixMode(GL_PROJECTION);
        pGL_impl->glLoadMatrixf(renderState().getGLProjection().elements());
        // The software renderer needs the projection for itself, so its table gets the same
        // elements as GL.
        if (getGfxImpl() == kGfxSoftware) {
            getPlaceholder().setProjection(renderState().getGLProjection().elements());
        }
    }
    // The mode is set outside the test, because later matrix calls count on the model-view matrix
    // being current even when the view did not change.
    renderState().setMatrixMode(GL_MODELVIEW);
    if (renderState().isViewChanged()) {
        pGL_impl->glLoadMatrixf(renderState().getGLView().elements());
    }
    renderState().updateFrustumPlanes();
    // The flags are cleared last, after the tests above have read them; cleared earlier, the new
    // matrices would not reach GL.
    renderState().clearCameraFlags();
}

// Clears in a fixed order: colour, then the image, then depth. The image is drawn without a depth
// test, so the scene that follows covers it. Blending is off meanwhile and is restored on both
// ways out.
void VyrnVisitorGL::drawBackground(VyrnBackground* background) {
    renderState().saveState(State::BLEND);
    renderState().disableState(State::BLEND);
    if (!background) {
        background = mDefaultBackground;
    }
    if (!background) {
        renderState().restoreState(State::BLEND);
        return;
    }
    // A mesh drawn without writes would otherwise keep the clears from reaching the buffers.
    renderState().setColorMask(0xFFFFFFFFu);
    renderState().setDepthMask(true);
    renderState().setClearColor(background->getColor());
    if (background->isColorClearEnabled()) {
        pGL_impl->glClear(GL_COLOR_BUFFER_BIT);
    }
    pGL_impl->glStencilMask(background->getStencilClearMask());
    pGL_impl->glClearStencil(background->getStencil());
    pGL_impl->glClearDepthf(background->getDepth());
    if (background->getDrawnImage()) {
        drawBackgroundImage(*background);
    }
    // Depth is cleared when both the background and the graphics context want it. In that case the
    // depth test is left on for the scene, otherwise off.
    if (background->isDepthClearEnabled() &&
        getGraphics()->getProperty(kPropDepthBufferEnabled) != 0) {
        renderState().enableState(State::DEPTH_TEST);
        pGL_impl->glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        renderState().disableState(State::DEPTH_TEST);
    }
    renderState().restoreState(State::BLEND);
}

// Fills the viewport with the background's image, cut down by cropAxis. The two axes are worked
// out alike, except that the vertical one counts from the far end.
void VyrnVisitorGL::drawBackgroundImage(VyrnBackground& background) {
    renderState().disableState(State::DEPTH_TEST);
    setBackground(&background);
    const VyrnGraphics3D& context = *getGraphics();
    const int32_t viewportY = context.getProperty(kPropViewportY);
    const int32_t viewportHeight = context.getProperty(kPropViewportHeight);
    // The viewport's y counts from the top and GL's from the bottom: on a device 480 high, y 30
    // and height 400 give 480 - 30 - 400 = 50. The software renderer takes the y unchanged. The
    // sum is done in double and saturated, so extreme properties do not overflow.
    const int32_t bottom =
        getGfxImpl() == kGfxSoftware
            ? viewportY
            : saturate(static_cast<double>(context.getProperty(kPropDeviceHeight)) - viewportY -
                       viewportHeight);
    const VyrnImage2D* drawn = background.getDrawnImage();
    // The given image sets the limits of the crop and the drawn one the size of the texture; they
    // are the same when the background has no separate image.
    const VyrnImage2D* image = background.getImage() ? background.getImage() : drawn;
    const VyrnCrop& crop = background.getCrop();
    const CropAxis across =
        cropAxis(background.getImageModeX() == VyrnBackground::kBorder, false, crop.x, crop.width,
                 image->getWidth(), drawn->getWidth(), context.getProperty(kPropViewportWidth));
    const CropAxis down =
        cropAxis(background.getImageModeY() == VyrnBackground::kBorder, true, crop.y, crop.height,
                 image->getHeight(), drawn->getHeight(), viewportHeight);
    const int32_t x =
        saturate(static_cast<double>(context.getProperty(kPropViewportX)) + across.offset);
    const int32_t y = saturate(static_cast<double>(bottom) + down.offset);
    // Corners run lower left, lower right, upper left, upper right. The lower ones take the last
    // vertical coordinate, because the first row of an image is its top.
    const float cropped[] = {across.first, down.last,  across.last, down.last,
                             across.first, down.first, across.last, down.first};
    if (pGL_impl->glDrawTexiOES) {
        pGL_impl->glDrawTexiOES(x, y, 0, across.length, down.length);
    } else {
        pGL_impl->glColor4f(1, 1, 1, 1);
        // A crop without a positive size falls back to null, which makes drawTexi show the whole
        // texture.
        drawTexi(x, y, 0, across.length, down.length,
                 crop.width > 0 && crop.height > 0 ? cropped : nullptr);
    }
}

// Binds the background's texture to unit 0 and uploads the image when it is new or has changed.
// Unit 1 is switched off first, as a second texture left on would be mixed into the picture.
void VyrnVisitorGL::setBackground(VyrnBackground* background) {
    VyrnImage2D* image = background ? background->getDrawnImage() : nullptr;
    if (!image) {
        return;
    }
    pGL_impl->glActiveTexture(GL_TEXTURE1);
    renderState().disableState(State::TEXTURE_2D_1);
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    renderState().enableState(State::TEXTURE_2D);
    if (background->getTextureNumber() < 0) {
        background->setTextureNumber(addTexture());
        // A new name has no contents, so the image must count as not uploaded even if it was so
        // under an older name.
        background->setUploaded(false);
    }
    renderState().setBindTexture(background->getTextureNumber());
    if (!background->isUploaded() || background->isDirty()) {
        const uint8_t* pixels = image->getImageArray();
        if (pixels) {
            const int32_t format = image->getFormat();
            pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            pGL_impl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(formatToGL(format)),
                                   image->getWidth(), image->getHeight(), 0, formatToGL(format),
                                   pixelTypeToGL(format), pixels);
        }
        // Filtering and wrapping belong to the bound texture, so they are set after the binding.
        // Clamping keeps the opposite edge from bleeding in when the image is stretched.
        renderState().setTextureFiltering(GL_LINEAR, GL_LINEAR, GL_TEXTURE_2D, true);
        renderState().setTextureWrapping(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, true);
        background->setUploaded(true);
        background->clean();
    }
}

void VyrnVisitorGL::setBackgroundColor(bool grey) {
    if (mDefaultBackground) {
        mDefaultBackground->setColor(grey ? kGreyBackground : 0);
    }
}

// Expects four corners in strip order, lower left, lower right, upper left, upper right, with two
// or three floats each as `components` says. The caller sets the matrices, the texture and the
// colour. GL reads both arrays during the draw call, so they may be locals of the caller.
void VyrnVisitorGL::drawClientQuad(const float* positions, GLint components,
                                   const float* texcoords) {
    pGL_impl->setRenderingMode(kRenderingFixedFunction);
    renderState().enableState(State::VERTEX_ARRAY);
    pGL_impl->glVertexPointer(components, GL_FLOAT, 0, positions);
    if (texcoords) {
        renderState().enableState(State::TEXCOORD_ARRAY);
        pGL_impl->glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    } else {
        renderState().disableState(State::TEXCOORD_ARRAY);
    }
    pGL_impl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Leaves `mode` current, so the last of several calls decides which matrix later calls touch. Each
// call needs one glPopMatrix in the same mode.
void VyrnVisitorGL::pushIdentity(int32_t mode) {
    renderState().setMatrixMode(mode);
    pGL_impl->glPushMatrix();
    pGL_impl->glLoadIdentity();
}

// Fills a rectangle in window pixels by shrinking the viewport to it and drawing a quad over the
// full range of -1 to 1, so no pixel has to be converted to a coordinate. The third argument is
// not used. `crop` holds four coordinate pairs in the order of the corners; null shows the whole
// texture.
void VyrnVisitorGL::drawTexi(int32_t x, int32_t y, int32_t, int32_t width, int32_t height,
                             const float* crop) {
    const VyrnViewport saved = pGL_impl->getViewport();
    pushIdentity(GL_PROJECTION);
    pushIdentity(GL_TEXTURE);
    pushIdentity(GL_MODELVIEW);
    pGL_impl->ViewportImpl(x, y, width, height);
    static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    static const float whole[] = {0, 0, 1, 0, 0, 1, 1, 1};
    drawClientQuad(corners, 2, crop ? crop : whole);
    pGL_impl->ViewportImpl(saved.x, saved.y, saved.width, saved.height);
    // Each stack is popped in its own mode. The model-view matrix comes last, so that it is the
    // current one on return.
    renderState().setMatrixMode(GL_PROJECTION);
    pGL_impl->glPopMatrix();
    renderState().setMatrixMode(GL_TEXTURE);
    pGL_impl->glPopMatrix();
    renderState().setMatrixMode(GL_MODELVIEW);
    pGL_impl->glPopMatrix();
}

// Draws a sprite that faces the viewer: just its origin goes through the camera, and the corners
// are laid out around it on the screen. The fog and compositing mode are its own, while polygon
// mode and material are set from null.
void VyrnVisitorGL::drawSprite3D(VyrnSprite3D* sprite, const VyrnTransform* transform) {
    if (!sprite || !sprite->getAppearance() || !sprite->getTexture()) {
        return;
    }
    VyrnAppearance* appearance = sprite->getAppearance();
    applyCompositingMode(compositingModeOf(appearance));
    if (appearance->getFog()) {
        applyFog(appearance->getFog());
    } else {
        renderState().disableState(State::FOG);
    }
    applyPolygonMode(polygonModeOf(nullptr));
    applyMaterial(nullptr);
    // The texture is brought up to date before the crop is asked for and the texture bound, as
    // both depend on it.
    if (sprite->isDirty()) {
        sprite->updateTexture();
    }
    float crop[4];
    if (sprite->cropAll(crop)) {
        return;
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    renderState().enableState(State::TEXTURE_2D);
    renderState().enableState(State::TEXCOORD_ARRAY);
    setTexture2D(sprite->getTexture());
    float corners[12];
    // The recorded view is used and not GL's current matrix, so a transform passed in must be a
    // full world transform.
    if (!placeSprite(*sprite, transform ? *transform : sprite->getWorldTransform(), corners)) {
        return;
    }
    // The lower corners take the second vertical coordinate of the crop and the upper ones the
    // first, since image rows run downwards.
    const float texcoords[] = {crop[0], crop[3], crop[2], crop[3],
                               crop[0], crop[1], crop[2], crop[1]};
    // The corners have been projected already; identity matrices keep GL from projecting them a
    // second time.
    pushIdentity(GL_PROJECTION);
    pushIdentity(GL_MODELVIEW);
    pGL_impl->glColor4f(1, 1, 1, sprite->getEffectiveAlpha());
    drawClientQuad(corners, 3, texcoords);
    pGL_impl->glPopMatrix();
    renderState().setMatrixMode(GL_PROJECTION);
    pGL_impl->glPopMatrix();
    renderState().setMatrixMode(GL_MODELVIEW);
}

// Projects the sprite's origin and writes four corners of three floats, in strip order and in the
// range -1 to 1. False means that the origin is not in front of the camera, and then nothing is
// written.
bool VyrnVisitorGL::placeSprite(VyrnSprite3D& sprite, const VyrnTransform& world, float* corners) {
    VyrnTransform modelView = renderState().getView();
    modelView.postMultiply(&world);
    // The translation sits in elements 3, 7 and 11 because matrices are kept by rows; that column
    // is where the origin ends up in view space.
    const float origin[4] = {modelView[3], modelView[7], modelView[11], 1.0f};
    const float* p = renderState().getProjection().elements();
    float clip[4];
    for (int32_t row = 0; row < 4; ++row) {
        clip[row] = p[4 * row] * origin[0] + p[4 * row + 1] * origin[1] +
                    p[4 * row + 2] * origin[2] + p[4 * row + 3];
    }
    // At or behind the camera's plane the division below would fail or mirror the sprite to the
    // wrong side.
    if (clip[3] <= 0.0f) {
        return false;
    }
    float halfWidth;
    float halfHeight;
    if (sprite.isScaled()) {
        // The sprite is a unit square about its origin.
        sprite.getScaleFactors(&modelView, &renderState().getProjection(), halfWidth, halfHeight);
        halfWidth *= 0.5f;
        halfHeight *= 0.5f;
    } else {
        // The crop keeps its size in pixels, whatever the distance.
        const VyrnCrop& size = sprite.getCrop();
        const float width =
            static_cast<float>(std::max(getGraphics()->getProperty(kPropViewportWidth), 1));
        const float height =
            static_cast<float>(std::max(getGraphics()->getProperty(kPropViewportHeight), 1));
        // The visible range is 2 units wide, so the width in pixels over the viewport's width is
        // already half the sprite: 64 pixels in a viewport of 320 give 0.2 to each side, which is
        // 0.4 of 2, or 64 pixels. A negative size counts by its amount.
        halfWidth = std::fabs(static_cast<float>(size.width)) / width;
        halfHeight = std::fabs(static_cast<float>(size.height)) / height;
    }
    const float cx = clip[0] / clip[3];
    const float cy = clip[1] / clip[3];
    const float cz = clip[2] / clip[3];
    const auto clamp = [](float value) { return std::clamp(value, -1.0f, 1.0f); };
    const float placed[] = {clamp(cx - halfWidth), clamp(cy - halfHeight), cz,
                            clamp(cx + halfWidth), clamp(cy - halfHeight), cz,
                            clamp(cx - halfWidth), clamp(cy + halfHeight), cz,
                            clamp(cx + halfWidth), clamp(cy + halfHeight), cz};
    std::copy(std::begin(placed), std::end(placed), corners);
    return true;
}

// Draws a rectangle over the picture in window pixels, tinted by the widget's colour. Lighting and
// the depth test are switched off, because either could darken or hide it, and they stay off on
// return.
void VyrnVisitorGL::drawWidget(VyrnWidget* widget) {
    if (!widget || !widget->getTexture()) {
        return;
    }
    renderState().disableState(State::LIGHTING);
    renderState().disableState(State::DEPTH_TEST);
    const int32_t blending = widget->getBlending();
    if (blending >= VyrnCompositingMode::kAlpha && blending <= VyrnCompositingMode::kReplace) {
        applyBlending(blending);
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    setTexture2D(widget->getTexture());
    float color[4];
    argbToFloats(widget->getColor(), color);
    pGL_impl->glColor4f(color[0], color[1], color[2], color[3]);
    const VyrnWidget::Rectangle& rectangle = widget->getRectangle();
    // The direct call takes its part of the texture from a parameter of the bound texture, so both
    // functions must exist. The other branch passes ready texture coordinates instead.
    if (pGL_impl->glDrawTexiOES && pGL_impl->glTexParameterfv) {
        const VyrnCrop& crop = widget->getCrop();
        const GLfloat rect[4] = {static_cast<float>(crop.x), static_cast<float>(crop.y),
                                 static_cast<float>(crop.width), static_cast<float>(crop.height)};
        pGL_impl->glTexParameterfv(GL_TEXTURE_2D, kGLTextureCropRect, rect);
        pGL_impl->glDrawTexiOES(rectangle.x, rectangle.y, rectangle.z, rectangle.width,
                                rectangle.height);
    } else {
        drawTexi(rectangle.x, rectangle.y, rectangle.z, rectangle.width, rectangle.height,
                 widget->getFixTextureCoord());
    }
}

void VyrnVisitorGL::drawCollisionMesh(VyrnCollisionMesh* mesh) {
    VyrnTriangleStripArray* strips = mesh ? stripsOf(mesh->getIndexBuffer()) : nullptr;
    VyrnVertexBuffer* vertices = mesh ? mesh->getVertexBuffer() : nullptr;
    const float* positions = vertices ? vertices->getFixedPositions() : nullptr;
    if (!strips || !positions) {
        return;
    }
    startPlainLines(kRed, positions);
    // Drawn as a line strip, the indices are joined one after another, so the lines follow the
    // strip's zigzag and not every edge of every triangle.
    drawStrips(*strips, vertices->getDrawableVertexCount(), GL_LINE_STRIP);
}

// The group's own transform is multiplied onto the current matrix without a push and is still
// there on return; whoever calls this brackets it, as render() does.
void VyrnVisitorGL::drawGroup(VyrnGroup* group, const VyrnTransform* transform) {
    if (!group) {
        return;
    }
    drawNode(group, transform);
    for (uint32_t i = 0; i < group->getChildCount(); ++i) {
        VyrnTransform fresh;
        // One matrix level to each child, so that what a child does to the matrix does not reach
        // the next one.
        pGL_impl->glPushMatrix();
        getGraphics()->render(group->getChild(i), &fresh);
        pGL_impl->glPopMatrix();
    }
}

void VyrnVisitorGL::drawNode(VyrnNode*, const VyrnTransform* transform) {
    renderState().multCurrentMatrix(transform);
}

// Loads the camera first and multiplies the model transform onto its view. There is no push, so
// the matrix stays changed for the draw that follows.
void VyrnVisitorGL::preRender(const VyrnTransform* transform, VyrnVertexBuffer* vertices) {
    drawCamera(getGraphics()->getCamera(), getGraphics()->getCameraTransform());
    renderState().multCurrentMatrix(transform);
    const VyrnVertexArray* positions = vertices ? vertices->getPositions() : nullptr;
    if (vertices && !vertices->getFixedPositions() && positions &&
        positions->getComponentType() != VyrnVertexArray::kFloat) {
        const float* scaleBias = vertices->getPositionScaleBias();
        // Adds the step from stored to real positions, with the scale applied before the bias: a
        // stored 4 with scale 0.5 and bias 10 lands at 12. Float positions need no such step.
        pGL_impl->glTranslatef(scaleBias[1], scaleBias[2], scaleBias[3]);
        pGL_impl->glScalef(scaleBias[0], scaleBias[0], scaleBias[0]);
    }
}

void VyrnVisitorGL::preTransformRender(const VyrnTransform* transform) {
    pGL_impl->glPushMatrix();
    renderState().multCurrentMatrix(transform);
}

void VyrnVisitorGL::postTransformRender() {
    pGL_impl->glPopMatrix();
}

// Pushes even for a null node, so that postNodeRender can pop without knowing whether there was
// one.
void VyrnVisitorGL::preNodeRender(VyrnNode* node) {
    pGL_impl->glPushMatrix();
    if (node) {
        renderState().multCurrentMatrix(&node->getWorldTransform());
    }
}

void VyrnVisitorGL::preNodeRenderNoTranspose(VyrnNode* node) {
    pGL_impl->glPushMatrix();
    if (node) {
        // The elements go to GL in the order in which they are stored. GL reads them by columns,
        // whereas placeSprite reads them by rows, so GL applies the transpose of what the other
        // methods use.
        pGL_impl->glMultMatrixf(node->getWorldTransform().elements());
    }
}

void VyrnVisitorGL::postNodeRender(VyrnNode*) {
    pGL_impl->glPopMatrix();
}

// Does not set the layer or the pass, so the node is filtered by those of the last render() call,
// and its frame number is not updated.
void VyrnVisitorGL::renderNoTranspose(VyrnNode* node) {
    if (!node) {
        return;
    }
    preNodeRenderNoTranspose(node);
    node->draw(this, nullptr);
    postTransformRender();
}

void VyrnVisitorGL::deleteVertexBufferObject(uint32_t name) {
    if (name != 0) {
        pGL_impl->glDeleteBuffers(1, &name);
    }
}

void VyrnVisitorGL::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    pGL_impl->ViewportImpl(x, y, width, height);
}

void VyrnVisitorGL::setDepthRange(float near, float far) {
    pGL_impl->glDepthRangef(near, far);
}

void VyrnVisitorGL::drawLine(const float* twoPoints) {
    if (!twoPoints) {
        return;
    }
    startPlainLines(kFaintGreen, twoPoints);
    // Two vertices of three floats make one segment, so the caller must supply six floats.
    pGL_impl->glDrawArrays(GL_LINES, 0, 2);
}

// Prepares one flat colour for lines. A texture, lighting or a colour array would each change or
// replace that colour, so all three go off. The pointer is kept by GL and read at the draw call,
// so the positions must live until then.
void VyrnVisitorGL::startPlainLines(const float* color, const void* positions) {
    pGL_impl->setRenderingMode(kRenderingFixedFunction);
    renderState().disableState(State::TEXTURE_2D);
    renderState().disableState(State::LIGHTING);
    renderState().disableState(State::COLOR_ARRAY);
    pGL_impl->glColor4f(color[0], color[1], color[2], color[3]);
    renderState().enableState(State::VERTEX_ARRAY);
    pGL_impl->glVertexPointer(3, GL_FLOAT, 0, positions);
}

void VyrnVisitorGL::reset() {
    mCurrentAlpha = 1.0f;
    renderState().loadCurrentMatrix(nullptr);
}

// Searches GL's list, which is separated by spaces, for a whole word. Null or an empty name gives
// false, as does a missing list.
bool VyrnVisitorGL::checkSupportedExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(pGL_impl->glGetString(GL_EXTENSIONS));
    if (!list || !name || !*name) {
        return false;
    }
    const size_t length = std::strlen(name);
    // A hit inside a longer name is skipped and the search goes on one character later. Looking
    // for GL_A in "GL_AB GL_A", the first hit is followed by B and fails, and the second ends the
    // list and counts.
    for (const char* place = std::strstr(list, name); place; place = std::strstr(place + 1, name)) {
        // The start of the list is tested first, because the character before it must not be read.
        const bool starts = place == list || place[-1] == ' ';
        const bool ends = place[length] == '\0' || place[length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

int32_t VyrnVisitorGL::notifyEvent(int32_t event) {
    // Just the software renderer looks at events and may answer with another value; otherwise the
    // event comes back unchanged.
    return getGfxImpl() == kGfxSoftware ? getPlaceholder().notifyEvent(event) : event;
}

void VyrnVisitorGL::init2DRendering() {
    if (pGL_impl->isProgrammable()) {
        VyrnVisitorGL2::init2DRendering();
    }
}

// The fixed-function branch pushes two identity matrices, so that 2D corners are given directly in
// the range -1 to 1. end2DRendering pops them, so the two must be called in pairs and with the
// same kind of table active.
void VyrnVisitorGL::start2DRendering() {
    if (pGL_impl->isProgrammable()) {
        VyrnVisitorGL2::start2DRendering();
        return;
    }
    pushIdentity(GL_PROJECTION);
    pushIdentity(GL_MODELVIEW);
}

void VyrnVisitorGL::end2DRendering() {
    if (pGL_impl->isProgrammable()) {
        VyrnVisitorGL2::end2DRendering();
        return;
    }
    renderState().setMatrixMode(GL_PROJECTION);
    pGL_impl->glPopMatrix();
    renderState().setMatrixMode(GL_MODELVIEW);
    pGL_impl->glPopMatrix();
}

// Without shaders this draws nothing; fixed-function 2D drawing is limited to drawSprite2D.
void VyrnVisitorGL::draw2DObject(VyrnObject2D* object) {
    if (pGL_impl->isProgrammable()) {
        VyrnVisitorGL2::draw2DObject(object);
    }
}

void VyrnVisitorGL::drawSprite2D(VyrnSprite2D* sprite) {
    if (pGL_impl->isProgrammable()) {
        VyrnVisitorGL2::drawSprite2D(sprite);
        return;
    }
    if (!sprite || !sprite->getImage()) {
        return;
    }
    const VyrnViewport saved = pGL_impl->getViewport();
    const bool rotated = sprite->getRotation() != 0.0f;
    // A rotated sprite gets a square viewport, so that one unit is as long across as up and the
    // turn does not skew the picture: 800 by 480 at the origin becomes 800 by 800. The saved
    // viewport is restored after the draw.
    if (rotated) {
        const int32_t low = std::min(saved.x, saved.y);
        const int32_t high = std::max(saved.width, saved.height);
        pGL_impl->ViewportImpl(low, low, high, high);
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    setTexture2D(sprite->getTexture());
    setFlatBlending(sprite->getImage()->isTransparent());
    prepareFlatDrawing();
    drawClientQuad(sprite->getCorners(), 2, sprite->getTexCoords());
    if (rotated) {
        pGL_impl->ViewportImpl(saved.x, saved.y, saved.width, saved.height);
    }
}

// Shows the normals as red lines. They are built on the first call and kept in the vertex buffer
// for the next ones; a buffer that yields no lines draws nothing.
void VyrnVisitorGL::drawNormals(VyrnVertexBuffer* vertices) {
    if (!vertices) {
        return;
    }
    if (vertices->getNormalDisplay().empty()) {
        vertices->createNormalDisplay(kNormalLength);
    }
    const VyrnBuffer<float>& lines = vertices->getNormalDisplay();
    if (lines.empty()) {
        return;
    }
    renderState().disableState(State::NORMAL_ARRAY);
    renderState().disableState(State::TEXCOORD_ARRAY);
    startPlainLines(kRed, lines.data());
    // Three floats make a vertex and two vertices a line, so 12 floats are 4 vertices and 2
    // normals.
    pGL_impl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / 3));
    // startPlainLines switched lighting off; it is switched on here whatever it was before.
    renderState().enableState(State::LIGHTING);
}

void VyrnVisitorGL::drawBoundingBox(VyrnBoundingVolume* volume) {
    if (!volume || !volume->isActive()) {
        return;
    }
    const float* min = volume->getMin();
    const float* max = volume->getMax();
    // Corners 0 to 3 go round the face at the lowest z and 4 to 7 round the one at the highest, in
    // the same order, so corner i + 4 lies opposite corner i.
    const float corners[8][3] = {{min[0], min[1], min[2]}, {max[0], min[1], min[2]},
                                 {max[0], max[1], min[2]}, {min[0], max[1], min[2]},
                                 {min[0], min[1], max[2]}, {max[0], min[1], max[2]},
                                 {max[0], max[1], max[2]}, {min[0], max[1], max[2]}};
    // Twelve edges as pairs: four around the first face, four around the second, and four that
    // join corner i to corner i + 4.
    static const uint16_t edges[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6,
                                     6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    startPlainLines(kYellow, corners);
    pGL_impl->glDrawElements(GL_LINES, static_cast<GLsizei>(std::size(edges)), GL_UNSIGNED_SHORT,
                             edges);
}

// The box is in the node's local space, so the world transform is multiplied on first; the current
// matrix must already hold the view.
void VyrnVisitorGL::drawNodeBoundingVolume(VyrnNode* node) {
    if (node) {
        preNodeRender(node);
        drawBoundingBox(node->getLocalBoundingVolume());
        postNodeRender(node);
    }
}

// Stretches the texture over the whole viewport, for a look at what was uploaded.
void VyrnVisitorGL::checkTexture(VyrnTexture2D* texture) {
    if (!texture) {
        return;
    }
    const VyrnViewport viewport = pGL_impl->getViewport();
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    setTexture2D(texture);
    drawTexi(viewport.x, viewport.y, 0, viewport.width, viewport.height);
}

// Copies the picture from the lower left corner of the window into the image's own pixels, which
// must exist and be RGB or RGBA; anything else is left alone. GL delivers the lowest row first, so
// that is the row the image begins with.
void VyrnVisitorGL::captureScreen(VyrnImage2D* image) {
    uint8_t* pixels = image ? image->getImageArray() : nullptr;
    const int32_t format = image ? image->getFormat() : 0;
    if (!pixels || (format != VyrnImageBase::kRGB && format != VyrnImageBase::kRGBA)) {
        return;
    }
    const int32_t width = image->getWidth();
    const int32_t height = image->getHeight();
    pGL_impl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (format == VyrnImageBase::kRGBA) {
        pGL_impl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    // GL reads RGBA for certain; the alpha is dropped row by row.
    VyrnBuffer<uint8_t> rgba;
    // The size is computed in 64 bits, since width times height times 4 can pass 32 bits. When the
    // memory is not to be had, the image keeps its old pixels.
    if (!rgba.allocate(uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) *
                       4)) {
        return;
    }
    pGL_impl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (uint64_t i = 0; i < uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height);
         ++i) {
        // Pixel 2 is copied from bytes 8 to 10 to bytes 6 to 8; byte 11, its alpha, is left out.
        std::memcpy(pixels + 3 * i, rgba.data() + 4 * i, 3);
    }
}

// Applies projection, view and the optional transform, in reverse order of writing, to a point of
// three floats. The result is in pixels with y counted from the bottom. On false `window` is not
// written, so callers must test the result before they read it.
bool VyrnVisitorGL::mapWorldToWindowPoint(const float* world, float* window,
                                          const VyrnTransform* transform) {
    if (!world || !window) {
        return false;
    }
    VyrnTransform matrix = renderState().getProjection();
    matrix.postMultiply(&renderState().getView());
    if (transform) {
        matrix.postMultiply(transform);
    }
    const float* m = matrix.elements();
    float clip[4];
    for (int32_t row = 0; row < 4; ++row) {
        clip[row] = m[4 * row] * world[0] + m[4 * row + 1] * world[1] + m[4 * row + 2] * world[2] +
                    m[4 * row + 3];
    }
    // A point at or behind the camera's plane has no place in the window, and dividing by its
    // fourth value would give a false or infinite one.
    if (clip[3] <= 0.0f) {
        return false;
    }
    const VyrnViewport viewport = pGL_impl->getViewport();
    // Moves the range -1 to 1 to 0 to 1 and then to pixels. In a viewport of 320 by 480 at the
    // origin, 0.5 across gives 240 and -0.5 up gives 120.
    window[0] = viewport.x + (clip[0] / clip[3] + 1.0f) * 0.5f * viewport.width;
    window[1] = viewport.y + (clip[1] / clip[3] + 1.0f) * 0.5f * viewport.height;
    return true;
}

void VyrnVisitorGL::draw2DMapping(const float* points, int32_t count,
                                  const VyrnTransform* transform) {
    if (!points || count <= 0) {
        return;
    }
    // Marks every tenth point, so 25 points give marks at 0, 10 and 20. `count` is in points, each
    // of three floats.
    for (int32_t i = 0; i < count; i += 10) {
        float window[2];
        if (mapWorldToWindowPoint(points + 3 * i, window, transform)) {
            // Subtracting half of the size centres the square of 10 pixels on the point. The -1
            // stands for no texture.
            DrawDirectRect(static_cast<int32_t>(window[0]) - 5, static_cast<int32_t>(window[1]) - 5,
                           10, 10, -1);
        }
    }
}

// A texture name of 0 or more is drawn as it is bound; a negative one gives a plain magenta
// rectangle. Coordinates are window pixels, as drawTexi takes them.
void VyrnVisitorGL::DrawDirectRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                   int32_t texture) {
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    if (texture >= 0) {
        renderState().enableState(State::TEXTURE_2D);
        renderState().setBindTexture(texture);
    } else {
        renderState().disableState(State::TEXTURE_2D);
        pGL_impl->glColor4f(1, 0, 1, 1);
    }
    drawTexi(x, y, 0, width, height);
}

void VyrnVisitorGL::drawRect() {
    const VyrnViewport viewport = pGL_impl->getViewport();
    DrawDirectRect(viewport.x, viewport.y, viewport.width, viewport.height, -1);
}

// Prints four consecutive elements to a line. A matrix in GL's own order is stored by columns, so
// each printed line is then one of its columns. Without a matrix just the title appears.
void printGLMatrix(const char* title, const float* matrix) {
    VYRN_LOG("%s\n", title ? title : "");
    for (int32_t row = 0; matrix && row < 4; ++row) {
        VYRN_LOG("%f %f %f %f\n", static_cast<double>(matrix[row * 4]),
                 static_cast<double>(matrix[row * 4 + 1]), static_cast<double>(matrix[row * 4 + 2]),
                 static_cast<double>(matrix[row * 4 + 3]));
    }
}

// Collects the values into one line, so that they reach the log in a single call. Values that no
// longer fit are left out without a mark.
void dumpValues(const char* title, const float* values, int32_t count) {
    char line[kVyrnLogLineSize] = {};
    int32_t length = 0;
    // The margin of 16 covers the longest output for a float: "-1.17549e-38 " has 13 characters,
    // and the closing zero makes 14. So snprintf does not cut anything off, and `length` stays
    // inside the buffer.
    for (int32_t i = 0; values && i < count && length < static_cast<int32_t>(sizeof line) - 16;
         ++i) {
        length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%g ",
                                static_cast<double>(values[i]));
    }
    VYRN_LOG("%s %s\n", title ? title : "", line);
}
