#pragma once

#include "Effects/Vec3.h"

/// A colour over a particle's life: three straight segments through four keys.
struct VyrnVec3EnvelopeCurve {
    Vec3 keys[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    float knots[2] = {0.2F, 0.8F}; ///< Where the second and the third key lie.

    Vec3 getValue(float t) const;
};
