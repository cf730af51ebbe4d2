/*
 * Turns a screen point into a ray in world space and tests one node against it. `Through` takes
 * five clip-space points back through the inverted projection and the camera's transform, and
 * fills the ray's fields from them. `Hit` reads those fields, so it needs a `Through` that
 * returned true.
 */
#include "Geometry/dorv_PickRay.h"

#include "Math/VyrnTransform.h"
#include "Player/dorv_DisplayState.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"

namespace {

/// The points taken from the clip space to the world, in order.
enum Point { kNear, kFar, kOrigin, kXAxis, kYAxis, kPoints };
constexpr int kComponents = 4;

// Undoes the perspective; a w of 0 counts as 1 to avoid a division by zero.
Point3D<float> divided(const float* vector) {
    const float w = vector[3] != 0.0f ? vector[3] : 1.0f;
    return {vector[0] / w, vector[1] / w, vector[2] / w};
}

} // namespace

bool dorv_PickRay::Through(VyrnWorld* world, vexo_int32 x, vexo_int32 y, Fallback fallback) {
    VyrnCamera* camera = world != nullptr ? world->getActiveCamera() : nullptr;
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    const vexo_Rect& viewport = display->GetViewPort();
    if (camera == nullptr || viewport.width <= 0 || viewport.height <= 0) {
        return false;
    }
    // The viewport counts from the bottom, the point from the top of the display.
    const double top = double(display->GetDisplayHeight()) - viewport.y - viewport.height;
    // With a viewport at 0 and 800 wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5. In y the sign
    // turns round: the viewport's top edge gives 1 and its bottom edge -1.
    const auto nx = static_cast<float>(2.0 * (x - viewport.x) / viewport.width - 1.0);
    const auto ny = static_cast<float>(1.0 - 2.0 * (y - top) / viewport.height);

    VyrnTransform unproject;
    if (camera->getProjection(&unproject) == 0) {
        if (fallback == kMissWithoutProjection) {
            return false;
        }
        unproject.setIdentity();
    }
    if (!unproject.invert()) {
        return false;
    }
    VyrnTransform toWorld;
    if (!camera->getTransformTo(world, &toWorld)) {
        toWorld = camera->getWorldTransform();
    }
    float points[kPoints * kComponents] = {
        nx, ny, -1, 1, nx, ny, 1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1,
    };
    unproject.transform(points, kPoints * kComponents);
    Point3D<float> world3[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        world3[i] = toWorld.transformPoint(divided(points + i * kComponents));
    }
    origin = world3[kNear];
    // Spans the whole depth from near to far and is not normalized.
    direction = world3[kFar] - world3[kNear];
    // Subtracting the transformed origin removes the camera's position and leaves only the axis.
    right = world3[kXAxis] - world3[kOrigin];
    up = world3[kYAxis] - world3[kOrigin];
    return true;
}

bool dorv_PickRay::Hit(VyrnNode* node, VyrnRayIntersection& hit) const {
    constexpr int32_t kEveryScope = -1;
    hit.setScreenAxes(right, up);
    const float from[] = {origin.x, origin.y, origin.z};
    const float towards[] = {direction.x, direction.y, direction.z};
    return hit.pick_node(node, kEveryScope, from, towards, false);
}
