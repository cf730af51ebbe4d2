/*
 * Finds nodes by user id and works out where a node appears on the display. For its rectangle, the
 * camera's projection, the inverse of the camera's world transform and the node's world transform
 * are multiplied into one matrix. Six points of the node's bounding box are projected through it,
 * and their extremes are scaled to pixels of the viewport.
 */
#include "Scene/dorv_VYRN_Utils.h"

#include <algorithm>

#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnBoundingVolume.h"
#include "Player/dorv_DisplayState.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"

namespace {

/// Where the search for the smallest and, negated, the largest projected coordinate starts.
constexpr float kProjectionLimit = 10.0f;

struct Span {
    float min = kProjectionLimit;
    float max = -kProjectionLimit;

    // The ends start crossed, so the first value within the limit sets both. The minimum never
    // rises above 10 and the maximum never falls below -10.
    void add(float value) {
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

struct Box {
    Point3D<float> center;
    Point3D<float> halfSize;
};

Box localBox(VyrnNode& node) {
    VyrnBoundingVolume* volume = node.getLocalBoundingVolume();
    // A minimum above the maximum marks an empty volume. The node then counts as a point at its
    // centre, which later gives a rectangle of zero width and height.
    if (volume == nullptr || volume->getMin()[0] > volume->getMax()[0]) {
        return {Point3D<float>::from(node.getCenter()), {}};
    }
    const auto size =
        Point3D<float>::from(volume->getMax()) - Point3D<float>::from(volume->getMin());
    return {Point3D<float>::from(volume->getCenter()), size * 0.5f};
}

/// Turns a span of normalised coordinates into pixels along one axis of the viewport.
void toPixels(const Span& span, vexo_int32 origin, vexo_int32 size, vexo_int32& start,
              vexo_int32& length) {
    // Normalised -1 to 1 covers the whole axis. With a size of 480, a span from -0.5 to 0.5 starts
    // about 120 pixels after the origin and is 240 long.
    const auto half = static_cast<float>(size / 2);
    const double first = saturate(half + half * span.min + 0.5f);
    const double last = saturate(half + half * span.max + 0.5f);
    start = saturate(first + origin);
    length = saturate(last - first);
}

} // namespace

VyrnNode* dorv_VYRN_Utils::FindNode(VyrnGroup* root, int userId) {
    VyrnObject3D* object = root != nullptr ? root->find(userId) : nullptr;
    if (object == nullptr) {
        return nullptr;
    }
    // The search may find an object that is no node, such as an appearance, so only the listed
    // types are turned into one.
    switch (object->getType()) {
        case Object3DType::kCamera:
        case Object3DType::kGroup:
        case Object3DType::kMesh:
        case Object3DType::kMorphingMesh:
        case Object3DType::kSkinnedMesh:
        case Object3DType::kWorld:
        case Object3DType::kCameraAim:
        case Object3DType::kCollisionMesh:
        case Object3DType::kMySkinnedMesh:
        case Object3DType::kCluster:
        case Object3DType::kAnchor:
        case Object3DType::kJointCluster:
        case Object3DType::kNode: return object->getNodeObject();
        default: return nullptr;
    }
}

VyrnTransformable* dorv_VYRN_Utils::FindTransformable(VyrnGroup* root, int userId) {
    return FindNode(root, userId);
}

void dorv_VYRN_Utils::Convert3dTo2d(float x, float y, float z, const float* matrix, float* out) {
    const auto applyRow = [=](int row) {
        const float* m = matrix + 4 * row;
        return m[0] * x + m[1] * y + m[2] * z + m[3];
    };
    const float w = applyRow(3);
    // A w of 0 is replaced by 1 to avoid dividing by zero.
    const float divisor = w != 0.0f ? w : 1.0f;
    out[0] = applyRow(0) / divisor;
    out[1] = applyRow(1) / divisor;
}

bool dorv_VYRN_Utils::GetViewProjection(VyrnCamera* camera, VyrnTransform& out) {
    if (camera == nullptr || camera->getProjection(&out) == 0) {
        return false;
    }
    VyrnTransform view = camera->getWorldTransform();
    // The view matrix is the inverse of the camera's placement in the world. If there is no
    // inverse, `out` already holds the bare projection, so callers must not use it after false.
    if (!view.invert()) {
        return false;
    }
    out *= view;
    return true;
}

bool dorv_VYRN_Utils::GetObjectBoundingBox2D(VyrnNode* node, VyrnCamera* camera, vexo_Rect* rect) {
    VyrnTransform toClip;
    if (node == nullptr || rect == nullptr || !GetViewProjection(camera, toClip)) {
        return false;
    }
    toClip *= node->getWorldTransform();

    // The middles of the box's faces, not its corners: they fit round objects more closely.
    const auto [center, half] = localBox(*node);
    // Each reach is both subtracted from the centre and added to it. Half sizes 1, 2 and 3 around
    // the origin give the points (±1, 0, 0), (0, ±2, 0) and (0, 0, ±3).
    const Point3D<float> reaches[] = {{half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z}};
    Span across;
    Span up;
    for (const Point3D<float>& reach : reaches) {
        for (const Point3D<float>& point : {center - reach, center + reach}) {
            float projected[2];
            Convert3dTo2d(point.x, point.y, point.z, toClip.elements(), projected);
            across.add(projected[0]);
            up.add(projected[1]);
        }
    }
    const vexo_Rect& viewport = dorv_DisplayState::Instance()->GetViewPort();
    toPixels(across, viewport.x, viewport.width, rect->x, rect->width);
    toPixels(up, viewport.y, viewport.height, rect->y, rect->height);
    return true;
}
