/*
 * Shows an image as an upright rectangle on the screen, tied to a point in 3D. updatePosition
 * projects that point, builds the four corners in normalized device coordinates and settles the
 * alpha; draw then submits them as one triangle strip. The two are linked by mShown and mUpdated:
 * draw needs both, and clears mUpdated, so a new draw needs a new updatePosition. Changes to the
 * anchor only set mAnchorStale, and the anchor is worked out again at the next placement.
 */
#include "Effects/VyrnBillboard.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Core/VyrnError.h"
#include "Effects/VyrnBillboardController.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnBoundingVolume.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnCamera.h"

namespace {

constexpr uint32_t kCornerCount = 4;
constexpr uint32_t kCornerComponents = 2;
// In the order in which place writes the corners: left bottom, left top, right bottom, right top.
// Both must change together, or the image is twisted across the strip.
const float kTexCoords[kCornerCount * kCornerComponents] = {0, 0, 0, 1, 1, 0, 1, 1};
const uint32_t kStripIndices[kCornerCount] = {0, 1, 2, 3};
const uint32_t kStripLength = kCornerCount;

/// A row-major matrix times (x, y, z, 1).
void transformPoint(const float* m, const float* p, double* out) {
    // `out` needs room for four values, as w is kept for the perspective division. The sums are
    // float and are widened only when stored.
    for (int row = 0; row < 4; ++row) {
        const float* r = m + row * 4;
        out[row] = static_cast<double>(r[0] * p[0] + r[1] * p[1] + r[2] * p[2] + r[3]);
    }
}

float distance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// The camera's projection, or the identity with kErrUndefinedProjection recorded.
VyrnTransform projectionOf(const VyrnCamera* camera) {
    // Equal near and far planes leave no depth range to project, so they are refused, except for a
    // generic projection, whose planes are not looked at.
    if (camera && (camera->getProjectionKind() == VyrnCamera::kGeneric ||
                   camera->getNear() != camera->getFar())) {
        return camera->getProjectionTransform();
    }
    setLastError(kErrUndefinedProjection);
    return VyrnTransform();
}

// Turns an alignment into a shift in half sizes: 0 gives `first`, 2 gives `last`, and anything
// else leaves the rectangle centred on the anchor.
float alignmentFactor(int32_t alignment, float first, float last) {
    switch (alignment) {
        case 0: return first;
        case 1: return 0;
        case 2: return last;
        default: return 0;
    }
}

} // namespace

VyrnBillboard::VyrnBillboard() {
    init();
}

// The delegated constructor has to run first, since setImage2D chooses the blending of a
// compositing mode that init has already attached.
VyrnBillboard::VyrnBillboard(VyrnImage2D* image) : VyrnBillboard() {
    setImage2D(image);
}

VyrnBillboard::~VyrnBillboard() {
    clean();
}

void VyrnBillboard::init() {
    setType(Object3DType::kBillboard, "BILLBOARD_2D");
    // A new billboard is inert: updatePosition and draw both return early until rendering is
    // enabled.
    setRenderingEnable(false);

    mTexture.setFiltering(VyrnTexture::kFilterBaseLevel, VyrnTexture::kFilterAnisotropic);
    mTexture.setWrapping(VyrnTexture2D::kWrapClamp, VyrnTexture2D::kWrapClamp);

    // The corners change every frame, so they must stay in client memory.
    mPositions.init(kCornerCount, kCornerComponents, VyrnVertexArray::kFloat);
    mPositions.setUsesBufferObject(false);
    mTexCoords.init(kCornerCount, kCornerComponents, VyrnVertexArray::kFloat);
    mTexCoords.set(0, kCornerCount, kTexCoords, false);
    mTexCoords.setUsesBufferObject(false);
    mVertices.setAttribute("a_position", &mPositions, 0, 0);
    mVertices.setAttribute("a_texcoord", &mTexCoords, 0, 0);
    mStrip.initExplicit(kStripIndices, kCornerCount, &kStripLength, 1);

    // Without culling the winding does not matter, for instance when a negative scale on one axis
    // mirrors the rectangle.
    mPolygonMode.setCulling(VyrnPolygonModeProperty::kCullNone);
    initAppearance();
    setAlignment(kBillboardCenter, kBillboardMiddle);
}

void VyrnBillboard::initAppearance() {
    const int32_t sampler = mUniforms.addUniform("tex2d", VyrnShaderVariable::kSampler2D, 0);
    mUniforms.setUniformValue(sampler, static_cast<VyrnTexture*>(&mTexture));
    // The indices of the depth and alpha uniforms are kept because updatePosition writes new
    // values through them.
    mDepthUniform = mUniforms.addUniform("z_value", VyrnShaderVariable::kFloat, 0);
    mUniforms.setUniformValue(mDepthUniform, 0.0f);
    mAlphaUniform = mUniforms.addUniform("alpha_value", VyrnShaderVariable::kFloat, 0);
    mUniforms.setUniformValue(mAlphaUniform, 1.0f);

    mAppearance.setPolygonMode(&mPolygonMode);
    mAppearance.setCompositingMode(&mCompositingMode);
    // Without a controller the appearance gets a null program, and nothing here sets it later.
    const VyrnBillboardController* controller = VyrnBillboardController::Instance();
    mAppearance.setShaderProgram(controller ? controller->getProgram() : nullptr);
    mAppearance.addShaderUniforms(&mUniforms);
}

void VyrnBillboard::clean() {
    // Neither the node nor the draw queue may keep a pointer to a billboard that is gone.
    if (mNode) {
        mNode->RemoveBillboard(this);
        mNode = nullptr;
    }
    // Uses existing, not Instance, because this runs from the destructor: Instance would create
    // the controller anew if it had already been released.
    if (VyrnBillboardController* controller = VyrnBillboardController::existing()) {
        controller->removeBillBoard(this);
    }
    mTexture.setImage(nullptr);
    mAppearance.removeShaderUniforms();
    mAnchorPoints.reset();
    mCompareNode.set(nullptr);
}

void VyrnBillboard::setImage2D(VyrnImage2D* image) {
    mTexture.setImage(image);
    // The size in pixels is kept for place; without an image it is 0 by 0.
    mImageWidth = image ? image->getWidth() : 0;
    mImageHeight = image ? image->getHeight() : 0;
    mCompositingMode.setBlending(isTransparent() ? VyrnCompositingMode::kAlpha
                                                 : VyrnCompositingMode::kReplace);
}

// A point that is already present counts as success and is not stored twice, as a duplicate would
// pull the average towards itself. The comparison is exact. False means that memory ran out.
bool VyrnBillboard::addVertex(float x, float y, float z) {
    for (const Point3D<float>& point : mAnchorPoints) {
        if (point.x == x && point.y == y && point.z == z) {
            return true;
        }
    }
    mAnchorStale = true;
    return mAnchorPoints.push_back({x, y, z});
}

void VyrnBillboard::removeVertex(float x, float y, float z) {
    for (uint32_t i = 0; i < mAnchorPoints.size(); ++i) {
        const Point3D<float>& point = mAnchorPoints[i];
        if (point.x == x && point.y == y && point.z == z) {
            // addVertex admits no equal points, so the search can stop at the first match.
            mAnchorPoints.removeAt(i);
            mAnchorStale = true;
            return;
        }
    }
}

// The offset is added to the anchor before the world matrix is applied, so it turns and scales
// with the node.
void VyrnBillboard::set3DOffset(float x, float y, float z) {
    mOffset3D = {x, y, z};
    mAnchorStale = true;
}

// In viewport pixels, with positive y upwards. It is applied after projection, so the anchor does
// not become stale.
void VyrnBillboard::set2DOffset(int32_t x, int32_t y) {
    mOffsetX = static_cast<float>(x);
    mOffsetY = static_cast<float>(y);
}

// At scale 1 an image pixel covers one viewport pixel, however far away the anchor is.
void VyrnBillboard::setScale(float scaleX, float scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
}

void VyrnBillboard::setAlignment(BILLBOARD_ALIGNMENT_HORIZENTAL horizontal,
                                 BILLBOARD_ALIGNMENT_VERTICAL vertical) {
    mHorizontal = horizontal;
    mVertical = vertical;
}

void VyrnBillboard::setAlphaThresholdFunction(uint32_t mode, VyrnNode* compareNode) {
    mAlphaMode = mode;
    switch (mode) {
        case kAlphaOfImage:
            if (!isTransparent()) {
                mCompositingMode.setBlending(VyrnCompositingMode::kReplace);
            }
            break;
        case kAlphaByDepth: mCompositingMode.setBlending(VyrnCompositingMode::kAlpha); break;
        case kAlphaByCompareNode:
            mCompositingMode.setBlending(VyrnCompositingMode::kAlpha);
            // A null node keeps the one set earlier. With none at all, calcCenterAlpha answers 1.
            if (compareNode) {
                mCompareNode.set(compareNode);
            }
            break;
        default: break;
    }
}

// Both ends are compared with mDepth, a normalized device depth that includes the polygon offset,
// not with a distance in world units.
void VyrnBillboard::setDepthBounderies(float nearDepth, float farDepth) {
    mDepthBoundaries = {nearDepth, farDepth};
}

void VyrnBillboard::setCompareThresholds(float nearThreshold, float farThreshold) {
    mCompareThresholds = {nearThreshold, farThreshold};
}

bool VyrnBillboard::isTransparent() const {
    const VyrnImage2D* image = getImage();
    if (!image) {
        return false;
    }
    return image->isTransparent() || mCompositingMode.getBlending() == VyrnCompositingMode::kAlpha;
}

// Not the negation of isTransparent: an opaque image drawn with alpha blending answers true to
// both.
bool VyrnBillboard::isOpaque() const {
    const VyrnImage2D* image = getImage();
    if (image && image->isTransparent()) {
        return mCompositingMode.getBlending() == VyrnCompositingMode::kReplace;
    }
    return true;
}

void VyrnBillboard::calcCenterPosition() {
    mAnchorStale = false;
    Point3D<float> sum;
    for (const Point3D<float>& point : mAnchorPoints) {
        sum = sum + point;
    }
    // Zero without points, hence the test before the division below.
    const float count = static_cast<float>(mAnchorPoints.size());
    // Without points the anchor is the node's origin, moved by the offset.
    mAnchor = (count > 0 ? sum * (1 / count) : sum) + mOffset3D;
}

// Fades from 1 at the near end to 0 at the far end: with ends 0.2 and 0.6, a depth of 0.5 gives
// 0.1 / 0.4 = 0.25. Equal ends are settled by the two tests before the division.
float VyrnBillboard::calcLinearAlpha(float depth) const {
    if (depth <= mDepthBoundaries.nearEnd) {
        return 1;
    }
    if (depth >= mDepthBoundaries.farEnd) {
        return 0;
    }
    return (mDepthBoundaries.farEnd - depth) / (mDepthBoundaries.farEnd - mDepthBoundaries.nearEnd);
}

// Judges by distance whether the compare node's bounding sphere hides the billboard, without
// reading the depth buffer. All points are brought into world space first.
float VyrnBillboard::calcCenterAlpha(const VyrnTransform& world) const {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    const VyrnCamera* camera = graphics ? graphics->getCamera() : nullptr;
    const VyrnNode* compareNode = mCompareNode.get();
    if (!compareNode || !camera) {
        return 1;
    }
    // The transform held by the graphics object takes precedence over the camera's own world
    // matrix.
    const VyrnTransform* cameraTransform = graphics->getCameraTransform();
    const Point3D<float> eye = cameraTransform ? cameraTransform->getTranslation()
                                               : camera->getWorldTransform().getTranslation();
    const float eyePoint[3] = {eye.x, eye.y, eye.z};

    const float anchor[3] = {mAnchor.x, mAnchor.y, mAnchor.z};
    double projected[4];
    transformPoint(world.elements(), anchor, projected);
    const float billboard[3] = {static_cast<float>(projected[0]), static_cast<float>(projected[1]),
                                static_cast<float>(projected[2])};

    float center[3] = {compareNode->getCenter()[0], compareNode->getCenter()[1],
                       compareNode->getCenter()[2]};
    float radius = compareNode->getRadius();
    // An active local bounding volume replaces both the centre and the radius of the node, so the
    // two always come from the same source.
    if (VyrnBoundingVolume* volume = compareNode->getLocalBoundingVolume();
        volume && volume->isActive()) {
        const float* volumeCenter = volume->getCenter();
        center[0] = volumeCenter[0];
        center[1] = volumeCenter[1];
        center[2] = volumeCenter[2];
        radius = volume->getRadius();
    }
    transformPoint(compareNode->getWorldTransform().elements(), center, projected);
    const float sphere[3] = {static_cast<float>(projected[0]), static_cast<float>(projected[1]),
                             static_cast<float>(projected[2])};

    const float toSphere = distance(eyePoint, sphere);
    const float toBillboard = distance(eyePoint, billboard);
    // The root is the distance from the eye to the sphere's rim, taken at right angles to the line
    // of sight through its centre. A positive t means the billboard is nearer than the rim. With
    // the sphere at 4, radius 3 and the billboard at 4.5, t is 5 - 4.5 = 0.5; thresholds 0 and 1
    // then give alpha 0.5.
    const float t = std::sqrt(toSphere * toSphere + radius * radius) - toBillboard;
    // Tested first, so equal thresholds make a hard switch between 0 and 1 and never reach the
    // division.
    if (t <= mCompareThresholds.nearEnd) {
        return 0;
    }
    if (t < mCompareThresholds.farEnd) {
        return (t - mCompareThresholds.nearEnd) /
               (mCompareThresholds.farEnd - mCompareThresholds.nearEnd);
    }
    return 1;
}

// Fills `placement` only when it returns true, and changes no member, so callers decide what to
// keep.
bool VyrnBillboard::place(const VyrnCamera* camera, const VyrnTransform& view,
                          const VyrnTransform& world, Placement& placement) const {
    GLint viewport[4] = {};
    pGL_impl->glGetIntegerv(GL_VIEWPORT, viewport);
    const float viewportWidth = static_cast<float>(viewport[2]);
    const float viewportHeight = static_cast<float>(viewport[3]);

    // Comes before the viewport test, so an undefined projection is recorded even when the
    // viewport is empty.
    VyrnTransform transform = projectionOf(camera);
    if (viewportWidth <= 0 || viewportHeight <= 0) {
        return false;
    }
    // The product is projection, view, world, so the anchor goes through the world matrix first.
    transform.postMultiply(&view);
    transform.postMultiply(&world);
    const float anchor[3] = {mAnchor.x, mAnchor.y, mAnchor.z};
    double clip[4];
    transformPoint(transform.elements(), anchor, clip);
    const float inverseW = static_cast<float>(1 / clip[3]);
    double x = static_cast<float>(clip[0]) * inverseW;
    double y = static_cast<float>(clip[1]) * inverseW;
    const float z = static_cast<float>(clip[2]) * inverseW;

    // The viewport spans 2 units from -1 to 1, so a pixel is 2 / width: an offset of 40 in a width
    // of 800 moves x by 0.1.
    x += 2.0 * mOffsetX / viewportWidth;
    y += 2.0 * mOffsetY / viewportHeight;
    // Depth spans 2 units as well, hence the same doubling of the polygon offset.
    placement.depth = static_cast<double>(z) + 2.0 * mPolygonOffset;

    // Image size over viewport size is already half the extent in device units: 200 pixels of 800
    // give 0.25 to either side of the centre.
    const float halfWidth = static_cast<float>(mImageWidth) / viewportWidth;
    const float halfHeight = static_cast<float>(mImageHeight) / viewportHeight;
    // Horizontal alignment 0 shifts by plus one half width, which puts the left edge on the
    // anchor; vertical alignment 0 shifts down and puts the top edge there.
    const float horizontal = alignmentFactor(mHorizontal, 1, -1) * mScaleX * halfWidth;
    const float vertical = alignmentFactor(mVertical, -1, 1) * mScaleY * halfHeight;
    const float centerX = static_cast<float>(x);
    const float centerY = static_cast<float>(y);
    const float left = centerX - mScaleX * halfWidth + horizontal;
    const float right = centerX + mScaleX * halfWidth + horizontal;
    const float bottom = centerY - mScaleY * halfHeight + vertical;
    const float top = centerY + mScaleY * halfHeight + vertical;
    const float corners[] = {left, bottom, left, top, right, bottom, right, top};
    std::copy(std::begin(corners), std::end(corners), placement.corners);
    return true;
}

bool VyrnBillboard::isOnScreen(const Placement& placement) {
    // The indices follow the corner order of place: 0 and 1 are left bottom, 3 is the y of left
    // top, 4 is the x of right bottom.
    const float left = placement.corners[0];
    const float bottom = placement.corners[1];
    const float right = placement.corners[4];
    const float top = placement.corners[3];
    // Touching an edge still counts as on screen. The rectangle needs only to overlap in x and y,
    // while its single depth must lie within -1 to 1.
    return !(left > 1 || right < -1 || bottom > 1 || top < -1 || placement.depth > 1 ||
             placement.depth < -1);
}

// Leaves mShown and mUpdated alone, so storing a placement does not by itself make draw act.
void VyrnBillboard::storePlacement(const Placement& placement) {
    std::copy(std::begin(placement.corners), std::end(placement.corners), mCorners);
    mPositions.set(0, kCornerCount, mCorners, true);
    mDepth = static_cast<float>(placement.depth);
    mUniforms.setUniformValue(mDepthUniform, mDepth);
}

void VyrnBillboard::updatePosition(const float* world) {
    if (!isRenderingEnabled() || !getImage()) {
        return;
    }
    mWorld.set(world);
    // Set before the outcome is known; the compare-node branch takes it back, while the later
    // failures clear mShown instead. Either one stops draw.
    mUpdated = true;
    if (mAnchorStale) {
        calcCenterPosition();
    }

    float alpha = 1;
    if (mAlphaMode == kAlphaByCompareNode) {
        alpha = calcCenterAlpha(mWorld);
        // Picking follows visibility in this mode only; the other modes leave it as it was.
        setPickingEnable(alpha != 0);
        if (alpha == 0) {
            mUpdated = false;
            return;
        }
    }

    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    const VyrnGLRenderState* state = VyrnGLRenderState::Instance();
    Placement placement;
    if (!graphics || !state || !place(graphics->getCamera(), state->getView(), mWorld, placement)) {
        mShown = false;
        return;
    }
    // The depth is kept even for a billboard that turns out to be off screen, whose corners stay
    // as they were.
    mDepth = static_cast<float>(placement.depth);
    mUniforms.setUniformValue(mDepthUniform, mDepth);
    if (!isOnScreen(placement)) {
        mShown = false;
        return;
    }
    storePlacement(placement);

    if (mAlphaMode == kAlphaOfImage) {
        mCompositingMode.setDepthTest(kCompareLessOrEqual);
    } else if (mAlphaMode == kAlphaByDepth) {
        // Has to follow the projection, because the fade depends on the depth just stored.
        alpha = calcLinearAlpha(mDepth);
        if (alpha == 0) {
            mShown = false;
            return;
        }
    }
    mUniforms.setUniformValue(mAlphaUniform, alpha);
    mShown = true;
}

// Places the billboard outside the frame's update, from the given camera instead of the current
// render state. It checks neither the image nor whether rendering is enabled.
void VyrnBillboard::updateInitialPosition(VyrnCamera* camera) {
    if (!mNode || !camera) {
        return;
    }
    // Must precede place, which reads the node's world matrix.
    mNode->updateWorldTransform();
    if (mAnchorStale) {
        calcCenterPosition();
    }
    // The view is where the camera's world matrix takes the world back to.
    VyrnTransform view(camera->getWorldTransform());
    // A camera matrix without an inverse gives no view, so the previous placement stays.
    if (!view.invert()) {
        return;
    }
    Placement placement;
    if (place(camera, view, mNode->getWorldTransform(), placement)) {
        storePlacement(placement);
    }
}

// The transform is ignored, as the corners are already in device coordinates.
void VyrnBillboard::draw(VyrnVisitor* visitor, const VyrnTransform*) {
    if (!isRenderingEnabled() || !getImage() || !mShown || !mUpdated) {
        return;
    }
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    if (!graphics) {
        return;
    }
    mAppearance.preRender(this, graphics->getCamera());
    // With a compare node, alpha alone decides visibility, so the depth test lets everything
    // through.
    mCompositingMode.setDepthTest(mAlphaMode == kAlphaByCompareNode ? kCompareAlways
                                                                    : kCompareLessOrEqual);
    // The graphics object's visitor wins over the one passed in. With neither, nothing is
    // submitted, yet the frame is recorded and the update used up.
    VyrnVisitor* drawer = graphics->getVisitor() ? graphics->getVisitor() : visitor;
    if (drawer) {
        drawer->drawTriangleStripArray(&mStrip, &mVertices, &mAppearance);
    }
    setFrameRendering(graphics->getFrameNumber());
    mUpdated = false;
}
