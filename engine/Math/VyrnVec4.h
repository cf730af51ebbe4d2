#pragma once

/// A homogeneous vector: w is 1 for a point and 0 for a direction.
struct VyrnVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
