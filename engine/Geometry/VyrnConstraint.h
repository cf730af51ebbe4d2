#pragma once

#include "Core/VyrnMemory.h"

class VyrnTransformable;

/// Passes the animated values of the transformable that owns it on to another, each axis scaled by
/// a weight.
struct VyrnConstraint : VyrnAllocated {
    VyrnConstraint() = default;
    VyrnConstraint(float tx, float ty, float tz, float ox, float oy, float oz, float sx, float sy,
                   float sz)
        : translationWeights{tx, ty, tz},
          orientationWeights{ox, oy, oz},
          scaleWeights{sx, sy, sz} {}
    virtual ~VyrnConstraint() = default;

    VyrnTransformable* target = nullptr; ///< Borrowed.
    float translationWeights[3] = {};
    float orientationWeights[3] = {}; ///< Only kept: orientations pass unchanged.
    float scaleWeights[3] = {};
};
