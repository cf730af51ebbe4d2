/*
 * Turns a view volume, a screen rectangle or a raw matrix into a projection matrix, stored row by
 * row, and records whether it can be used. The setters for these clear the matrix and raise the
 * refresh flag through beginProjection, then settle the valid flag, which getProjection checks
 * before it copies the matrix out. The view volume is kept beside the matrix, so that animation or
 * a new aspect ratio can change one value and rebuild. Both loaders feed the same setters.
 */
#include "Scene/VyrnCamera.h"

#include <algorithm>
#include <cmath>

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnError.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr float kLargestFieldOfView = 180.0f;

/// The parallel projection of the cube from -1 to 1.
constexpr float kDefaultHeight = 2.0f;
constexpr float kDefaultAspect = 1.0f;
constexpr float kDefaultNear = -1.0f;
constexpr float kDefaultFar = 1.0f;

bool isFinite(const float* m) {
    return std::all_of(m, m + VyrnTransform::kElementCount,
                       [](float value) { return std::isfinite(value); });
}

/// A matrix of infinities or NaN, or one that flattens x or y, shows nothing.
bool isUsableProjection(const float* m) {
    // Elements 0 and 5 scale x and y. Dividing by an infinite size leaves 0 there, which is finite
    // but unusable.
    return isFinite(m) && m[0] != 0.0f && m[5] != 0.0f;
}

/// Sizes and distances of an M3G projection must be positive.
bool isUsable(float value) {
    // NaN fails too, since comparing with it is false.
    return value > 0.0f;
}

} // namespace

VyrnCamera::VyrnCamera() {
    setType(Object3DType::kCamera, "CAMERA");
}

VyrnCamera::~VyrnCamera() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->forgetCamera(this);
    }
}

// For a parallel projection fieldOfView holds the height of the view.
float VyrnCamera::storeViewVolume(float fieldOfView, float aspect, float near, float far) {
    mProjection.fieldOfView = fieldOfView;
    mProjection.aspect = aspect;
    mProjection.near = near;
    mProjection.far = far;
    // Equal near and far would divide by zero. A depth of 1 keeps the matrix finite, and the
    // setters mark it invalid through their near != far test.
    float depth = far - near;
    if (depth == 0.0f) {
        depth = 1.0f;
    }
    mProjection.depthScale = 1.0f / depth;
    return depth;
}

void VyrnCamera::finishProjection(bool volumeUsable) {
    mProjection.valid = volumeUsable && isUsableProjection(mProjection.matrix.elements());
}

float* VyrnCamera::beginProjection(ProjectionKind kind) {
    mProjection.kind = kind;
    mProjectionRefresh = true;
    float* m = mProjection.matrix.editElements();
    std::fill(m, m + VyrnTransform::kElementCount, 0.0f);
    return m;
}

void VyrnCamera::setPerspective(float fovy, float aspect, float near, float far) {
    const float depth = storeViewVolume(fovy, aspect, near, far);
    const float t = FXTan(fovy * 0.5f * kRadiansPerDegree);
    float* m = beginProjection(kPerspective);
    // With fovy 90, aspect 2, near 1 and far 3, t is 1 and elements 0, 5, 10 and 11 are 0.5, 1, -2
    // and -3. A point at z -1 gets depth -1, and one at z -3 gets 3 / 3 = 1.
    m[0] = 1.0f / (t * aspect);
    m[5] = 1.0f / t;
    m[10] = -(near + far) / depth;
    m[11] = -2.0f * near * far / depth;
    m[14] = -1.0f;
    // Past half a turn the tangent changes sign, and the picture with it.
    finishProjection(near != far && t > 0.0f);
}

void VyrnCamera::setParallel(float height, float aspect, float near, float far) {
    const float depth = storeViewVolume(height, aspect, near, far);
    float* m = beginProjection(kParallel);
    // Height 10 and aspect 1.5 show 15 units across, hence 2 / 15. Near 0 and far 100 take z 0 to
    // -1 and z -100 to 1.
    m[0] = 2.0f / (height * aspect);
    m[5] = 2.0f / height;
    m[10] = -2.0f / depth;
    m[11] = -(near + far) / depth;
    m[15] = 1.0f;
    finishProjection(near != far);
}

void VyrnCamera::setScreen(float x, float y, float width, float height) {
    float* m = beginProjection(kScreen);
    // Maps x to -1 and x + width to 1: with x 100 and width 640, (200 - 840) / 640 is -1. A zero
    // width or height gives elements that are not finite, so the result is marked invalid.
    m[0] = 2.0f / width;
    m[3] = -(2.0f * x + width) / width;
    m[5] = 2.0f / height;
    m[7] = -(2.0f * y + height) / height;
    m[10] = -1.0f;
    m[15] = 1.0f;
    finishProjection(true);
}

void VyrnCamera::setGeneric(const float* m) {
    // The source must not be this camera's own matrix, which is zeroed here before the copy.
    float* elements = beginProjection(kGeneric);
    std::copy(m, m + VyrnTransform::kElementCount, elements);
    mProjection.valid = isFinite(m);
}

void VyrnCamera::set(const VyrnCamera* other) {
    if (!other) {
        setParallel(kDefaultHeight, kDefaultAspect, kDefaultNear, kDefaultFar);
        return;
    }
    mProjection = other->mProjection;
    mProjectionRefresh = true;
}

void VyrnCamera::applyDeviceAspectRatio(int32_t width, int32_t height) {
    // A height of 0 gives infinity or NaN here, and the setter called below then marks the
    // projection invalid.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (mProjection.kind == kPerspective) {
        setPerspective(mProjection.fieldOfView, aspect, mProjection.near, mProjection.far);
    } else if (mProjection.kind == kParallel) {
        setParallel(mProjection.fieldOfView, aspect, mProjection.near, mProjection.far);
    }
}

void VyrnCamera::setCulling(float fovy, float aspect, float near, float far) {
    if (mProjection.kind != kPerspective) {
        return;
    }
    // The corners lie on the frustum of the given angle and aspect ratio.
    const float slope = FXTan(fovy * 0.5f * kRadiansPerDegree);
    // Corners 0 to 3 are far and 4 to 7 near, in the order top left, top right, bottom left,
    // bottom right. With fovy 90, aspect 2 and far 10, corner 0 is (-20, 10, -10).
    const float depths[2] = {far, near};
    int corner = 0;
    for (float depth : depths) {
        const float halfHeight = depth * slope;
        const float halfWidth = halfHeight * aspect;
        for (float y : {halfHeight, -halfHeight}) {
            for (float x : {-halfWidth, halfWidth}) {
                mFrustum.corners[corner++] = {x, y, -depth};
            }
        }
    }
    setRadius(far);
}

int32_t VyrnCamera::getProjection(VyrnTransform* out) const {
    // A null out asks for the kind alone and gets it even when the matrix is invalid. Otherwise an
    // invalid projection sets the error, returns 0 and leaves out untouched.
    if (out) {
        if (!mProjection.valid) {
            setLastError(kErrUndefinedProjection);
            return 0;
        }
        *out = mProjection.matrix;
    }
    return mProjection.kind;
}

void VyrnCamera::rebuildProjection() {
    // p refers to the fields that the setters overwrite, which works because they take their
    // arguments by value.
    const Projection& p = mProjection;
    if (p.kind == kParallel) {
        setParallel(p.fieldOfView, p.aspect, p.near, p.far);
    } else if (p.kind == kPerspective) {
        setPerspective(p.fieldOfView, p.aspect, p.near, p.far);
    }
}

bool VyrnCamera::animateProjection(int32_t property, float value) {
    const bool perspective = mProjection.kind == kPerspective;
    switch (property) {
        case kAnimFieldOfView:
            mProjection.fieldOfView = perspective ? VyrnUtil::clampBelow(value, kLargestFieldOfView)
                                                  : VyrnUtil::clampPositive(value);
            break;
        case kAnimNearDistance:
            // Perspective needs positive distances; a parallel volume may start behind the camera,
            // as the default near of -1 does.
            mProjection.near = perspective ? VyrnUtil::clampPositive(value) : value;
            break;
        case kAnimFarDistance:
            mProjection.far = perspective ? VyrnUtil::clampPositive(value) : value;
            break;
        default: return false;
    }
    mProjectionRefresh = true;
    rebuildProjection();
    return true;
}

void VyrnCamera::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    if (mProjection.kind != kGeneric && count >= 1 && animateProjection(property, values[0])) {
        return;
    }
    const bool projectionProperty = property == kAnimFieldOfView || property == kAnimNearDistance ||
                                    property == kAnimFarDistance;
    // Reached when a projection property came without values: it is dropped and does not go to the
    // base class.
    if (mProjection.kind != kGeneric && projectionProperty) {
        return;
    }
    VyrnNode::updateProperty(property, values, count, flag);
    mViewRefresh = true;
}

void VyrnCamera::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    visitor->drawCamera(this, transform);
}

void VyrnCamera::copy(VyrnObject3D* source) {
    VyrnNode::copy(source);
    const auto* camera = static_cast<const VyrnCamera*>(source);
    mViewRefresh = camera->mViewRefresh;
    mProjectionRefresh = camera->mProjectionRefresh;
    mFrustum = camera->mFrustum;
    mProjection = camera->mProjection;
}

bool VyrnCamera::readGenericProjection(VyrnRecordReader& reader, bool validated) {
    float m[VyrnTransform::kElementCount];
    VyrnStreamIterator& stream = reader.stream();
    // The identity leaves the projection as it was.
    const bool identity = validated ? stream.loadMatrixValid(m) : stream.loadMatrix(m);
    if (!reader.ok()) {
        return false;
    }
    if (!identity) {
        setGeneric(m);
    }
    // Needed for the identity, where setGeneric has not run. The matrix and valid flag stay, but
    // later animation no longer rebuilds them.
    mProjection.kind = kGeneric;
    return true;
}

bool VyrnCamera::loadMy(VyrnMyLoader* loader) {
    if (!VyrnNode::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t kind = stream.loadUInt32();
    if (kind == kGeneric) {
        return readGenericProjection(*loader, false);
    }
    // All six are read for parallel too, which keeps the stream in step, though the last two serve
    // only the culling of a perspective camera.
    float f[6];
    for (float& value : f) {
        value = stream.loadFloat();
    }
    if (!loader->ok()) {
        return false;
    }
    if (kind == kParallel) {
        setParallel(f[0], f[1], f[2], f[3]);
    } else if (kind == kPerspective) {
        setPerspective(f[0], f[1], f[2], f[3]);
        // Must follow setPerspective, since setCulling returns at once for another kind.
        setCulling(f[0], f[1], f[4], f[5]);
    }
    return true;
}

bool VyrnCamera::load(VyrnLoader* loader) {
    if (!VyrnNode::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint8_t kind = stream.loadUInt8();
    if (!loader->ok()) {
        return false;
    }
    if (kind < kGeneric || kind > kPerspective) {
        return loader->fail(kErrUnknownProjection);
    }
    if (kind == kGeneric) {
        return readGenericProjection(*loader, true);
    }
    float v[4];
    for (float& value : v) {
        value = stream.loadFloatValid();
    }
    if (!loader->ok()) {
        return false;
    }
    const float fieldOfView = v[0];
    const float aspect = v[1];
    if (!isUsable(aspect)) {
        return loader->fail(kErrBadViewVolume);
    }
    if (!isUsable(fieldOfView)) {
        return loader->fail(kErrBadFieldOfView);
    }
    if (kind == kParallel) {
        setParallel(fieldOfView, aspect, v[2], v[3]);
        return true;
    }
    // Half of 180 degrees has no finite tangent, so the limit itself is refused.
    if (fieldOfView >= kLargestFieldOfView) {
        return loader->fail(kErrBadFieldOfView);
    }
    // Equal distances pass here, but setPerspective marks the projection invalid and getProjection
    // then reports it.
    if (!isUsable(v[2]) || !isUsable(v[3])) {
        return loader->fail(kErrBadViewVolume);
    }
    setPerspective(fieldOfView, aspect, v[2], v[3]);
    return true;
}
