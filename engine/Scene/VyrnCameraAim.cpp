/*
 * Turns a camera towards a stored point and tests spheres against the view of a perspective
 * camera. setLookAt stores the point, up vector and translation and invalidates the composite
 * transform; the next getCompositeTransform then turns the camera before the base class gives the
 * matrix. Turning also lowers mPlanesValid, and the next plane distance asked for rebuilds the
 * planes in world space from the corners of the culling frustum.
 */
#include "Scene/VyrnCameraAim.h"

#include "Geometry/VyrnMySkinnedMesh.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnGraphics3D.h"

namespace {

/// Three corners of each side, so that its normal faces into the frustum.
constexpr int kSideCorners[6][3] = {
    {3, 2, 6}, // bottom
    {4, 0, 1}, // top
    {4, 5, 7}, // near
    {3, 1, 0}, // far
    {2, 0, 4}, // left
    {5, 1, 3}, // right
};

// While no graphics object exists there is no property to read, and culling counts as on.
bool cullingIsOff() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics && graphics->getProperty(kPropSkipFrustumTest) != 0;
}

} // namespace

VyrnCameraAim::VyrnCameraAim() {
    setType(Object3DType::kCameraAim, "VYRN_CAMERA_AIM");
}

void VyrnCameraAim::setLookAt(float px, float py, float pz, float tx, float ty, float tz, float ux,
                              float uy, float uz) {
    mLookAt = {px, py, pz};
    mUp = {ux, uy, uz};
    setTranslation(tx, ty, tz);
    invalidateComposite();
}

void VyrnCameraAim::updateLookAt() {
    setOrientationLookAt(mLookAt.x, mLookAt.y, mLookAt.z, mUp.x, mUp.y, mUp.z);
    mPlanesValid = false;
}

// The turn must come before the base call: an orientation set afterwards would miss the matrix
// just handed out.
void VyrnCameraAim::getCompositeTransform(VyrnTransform* out) {
    if (!isCompositeValid()) {
        updateLookAt();
    }
    VyrnCamera::getCompositeTransform(out);
}

void VyrnCameraAim::generatePlanes() {
    if (getProjectionKind() != kPerspective) {
        return;
    }
    CullingFrustum& frustum = cullingFrustum();
    const VyrnTransform& world = getWorldTransform();
    for (int i = 0; i < CullingFrustum::kCornerCount; ++i) {
        world.transformPoint(frustum.corners[i]).copyTo(frustum.worldCorners[i]);
    }
    for (int side = 0; side < CullingFrustum::kSideCount; ++side) {
        // The rows of kSideCorners must keep the order of the Side enum. For kLeft the row is 2,
        // 0, 4: far bottom left, far top left and near top left.
        const int* c = kSideCorners[side];
        frustum.planes[side].set(frustum.worldCorners[c[0]], frustum.worldCorners[c[1]],
                                 frustum.worldCorners[c[2]]);
    }
    mPlanesValid = true;
}

float VyrnCameraAim::distanceTo(CullingFrustum::Side side, const float* point) {
    if (!mPlanesValid) {
        generatePlanes();
    }
    return cullingFrustum().planes[side].distanceTo(point);
}

bool VyrnCameraAim::containsSphere(const float* center, float radius, bool testNear,
                                   bool /*testFar*/) {
    if (getProjectionKind() != kPerspective || cullingIsOff()) {
        return true;
    }
    // A sphere is outside only when it lies wholly behind the plane. With radius 2, a centre at
    // distance -1.5 still reaches in, while one at -3 is outside. The comparison with 0 makes a
    // negative radius count as 0.
    const auto outside = [&](CullingFrustum::Side side) {
        const float distance = distanceTo(side, center);
        return distance < 0.0f && distance < -radius;
    };
    if (outside(CullingFrustum::kLeft) || outside(CullingFrustum::kRight)) {
        return false;
    }
    return !testNear || !outside(CullingFrustum::kNear);
}

bool VyrnCameraAim::containsSphere(const VyrnNode* node) {
    const VyrnNode* measured = node;
    const VyrnNode* placed = node;
    // A skinned mesh takes its sphere from one node and its place from another; if either is
    // absent it counts as visible.
    if (node->getType() == Object3DType::kMySkinnedMesh) {
        const auto* skinned = static_cast<const VyrnMySkinnedMesh*>(node);
        measured = skinned->getMeshNode();
        placed = skinned->getSecondNode();
        if (!measured || !placed) {
            return true;
        }
    }
    float center[3];
    measured->getCenter(center);
    const float radius = measured->getRadius();
    float world[3];
    placed->getWorldTransform().transformPoint(Point3D<float>::from(center)).copyTo(world);
    // A sphere that just touches a plane from behind, at exactly -radius, is rejected here, unlike
    // in the other overload.
    return distanceTo(CullingFrustum::kLeft, world) > -radius &&
           distanceTo(CullingFrustum::kRight, world) > -radius;
}

void VyrnCameraAim::copy(VyrnObject3D* source) {
    VyrnCamera::copy(source);
    const auto* camera = static_cast<const VyrnCameraAim*>(source);
    mLookAt = camera->mLookAt;
    mUp = camera->mUp;
    mPlanesValid = camera->mPlanesValid;
}

bool VyrnCameraAim::loadMy(VyrnMyLoader* loader) {
    if (!VyrnCamera::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const Vector3D lookAt = stream.loadVector3D();
    // This vector is not used, but it must be read to bring the stream to the up vector.
    stream.loadVector3D();
    const Vector3D up = stream.loadVector3D();
    if (!loader->ok()) {
        return false;
    }
    mLookAt = {lookAt.x, lookAt.y, lookAt.z};
    // A zero up vector gives no direction, so the one already held stays, by default (0, 1, 0).
    if (up.x != 0.0f || up.y != 0.0f || up.z != 0.0f) {
        mUp = {up.x, up.y, up.z};
    }
    invalidateComposite();
    return true;
}
