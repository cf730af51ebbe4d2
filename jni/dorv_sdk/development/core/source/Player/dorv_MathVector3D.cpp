/*
 * Computes the cosine of the angle between two vectors as their dot product divided by the product
 * of their lengths.
 */
#include "Player/dorv_MathVector3D.h"

#include <algorithm>

#include "vexo_OS.h"

float dorv_MathVector3D::GetCosAngle(const dorv_MathVector3D& other) const {
    // Equal vectors give exactly 1, untouched by rounding in the roots.
    if (*this == other) {
        return 1.0f;
    }
    const float squaredLength = Dot(*this);
    const float otherSquaredLength = other.Dot(other);
    VEXO_ASSERT(squaredLength >= 0.0f);
    VEXO_ASSERT(otherSquaredLength >= 0.0f);
    const float lengths = vexo_sqrtf(squaredLength) * vexo_sqrtf(otherSquaredLength);
    // Rounding can carry the quotient slightly past 1, where an arc cosine would be NaN.
    return lengths > 0.0f ? std::clamp(Dot(other) / lengths, -1.0f, 1.0f) : 1.0f;
}
