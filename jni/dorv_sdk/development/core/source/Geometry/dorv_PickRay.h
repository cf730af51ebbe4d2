#pragma once

#include "Math/Point3D.h"
#include "vexo_Types.h"

class VyrnNode;
class VyrnRayIntersection;
class VyrnWorld;

/// The ray through a point of the screen, from the near plane to the far plane of the world's
/// active camera, in world space.
struct dorv_PickRay {
    /// What to do with a camera that has no usable projection, for which the engine has recorded
    /// its error already.
    enum Fallback { kMissWithoutProjection, kIdentityWithoutProjection };

    Point3D<float> origin;
    Point3D<float> direction;
    /// The camera's x and y axes in world space.
    Point3D<float> right;
    Point3D<float> up;

    /// `x` and `y` are pixels from the display's top-left corner, taken within the viewport. False
    /// without a world, a camera, a viewport or an invertible projection.
    bool Through(VyrnWorld* world, vexo_int32 x, vexo_int32 y, Fallback fallback);
    /// Picks `node` alone along the ray, in every scope; the hit's screen axes are the camera's.
    bool Hit(VyrnNode* node, VyrnRayIntersection& hit) const;
};
