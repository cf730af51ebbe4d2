/*
 * Builds planes from three points or four coefficients, scaling normal and offset together so that
 * distanceTo measures real distances.
 */
#include "Math/VyrnPlane.h"

#include "Math/VyrnMath.h"

namespace {

using Vector = Point3D<float>;

constexpr float kSmallestSquaredNormal = 100.0f;

Vector normalizedBig(const Vector& vector) {
    float values[3];
    vector.copyTo(values);
    VYRNUMVector3_normalize_BIG(values);
    return Vector::from(values);
}

} // namespace

void VyrnPlane::set(const float* p1, const float* p2, const float* p3) {
    const Vector origin = Vector::from(p1);
    // Edges are shortened first, so the cross product stays small and its own normalisation takes
    // the precise floating-point path.
    const Vector edge1 = normalizedBig(Vector::from(p2) - origin);
    const Vector edge2 = normalizedBig(Vector::from(p3) - origin);
    const Vector normal = normalizedBig(edge1.cross(edge2));
    *this = {normal.x, normal.y, normal.z, -normal.dot(origin)};
}

void VyrnPlane::set(float* coefficients) {
    if (!Vector::from(coefficients).isZero()) {
        // Scaling all four keeps the plane: (0, 0, 1, 5) becomes (0, 0, 10, 50). A zero normal
        // would loop forever, hence the test above.
        while (Vector::from(coefficients).squaredLength() < kSmallestSquaredNormal) {
            for (int i = 0; i < 4; ++i) {
                coefficients[i] *= 10.0f;
            }
        }
    }
    set(coefficients[0], coefficients[1], coefficients[2], coefficients[3]);
}

void VyrnPlane::set(float pa, float pb, float pc, float pd) {
    const Vector normal{pa, pb, pc};
    // For (0, 3, 4, 10) this is 0.2, giving (0, 0.6, 0.8, 2).
    const float k = normal.isZero() ? 1.0f : FXInvSqrt(normal.squaredLength());
    *this = {pa * k, pb * k, pc * k, pd * k};
}
