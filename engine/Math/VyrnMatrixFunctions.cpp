#include "Math/VyrnMatrixFunctions.h"

#include <cmath>

#include "Core/VyrnError.h"

namespace {

constexpr float kUnitWTolerance = 1e-5f;
constexpr float kSmallestDeterminant = 1e-30f;

/// Writes the cofactors of one row, which make one column of the adjugate. The other three rows
/// start at `r0`, `r1` and `r2`.
inline void writeCofactors(const float* m, int r0, int r1, int r2, float sign, float* column) {
    column[0] = sign * minor3x3(m, r0, r1, r2, 1, 2, 3);
    column[4] = -sign * minor3x3(m, r0, r1, r2, 0, 2, 3);
    column[8] = sign * minor3x3(m, r0, r1, r2, 0, 1, 3);
    column[12] = -sign * minor3x3(m, r0, r1, r2, 0, 1, 2);
}

} // namespace

void mult_meR(const float* m, Point3D<float>& point) {
    const auto row = [p = point](const float* r) { return Point3D<float>::from(r).dot(p) + r[3]; };
    point = {row(m), row(m + 4), row(m + 8)};
    const float w = row(m + 12);
    if (std::fabs(w - 1.0f) > kUnitWTolerance && w != 0.0f) {
        point = point * (1.0f / w);
    }
}

float det4x4(const float* m) {
    return m[0] * minor3x3(m, 4, 8, 12, 1, 2, 3) - m[4] * minor3x3(m, 0, 8, 12, 1, 2, 3) +
           m[8] * minor3x3(m, 0, 4, 12, 1, 2, 3) - m[12] * minor3x3(m, 0, 4, 8, 1, 2, 3);
}

void adjugate4x4(const float* m, float* out) {
    writeCofactors(m, 4, 8, 12, 1.0f, out);
    writeCofactors(m, 0, 8, 12, -1.0f, out + 1);
    writeCofactors(m, 0, 4, 12, 1.0f, out + 2);
    writeCofactors(m, 0, 4, 8, -1.0f, out + 3);
}

bool invert4x4float(const float* m, float* out) {
    const float determinant = det4x4(m);
    if (std::isnan(determinant) || std::fabs(determinant) < kSmallestDeterminant) {
        return vyrnFail(kErrSingularMatrix);
    }
    float adjugate[16];
    adjugate4x4(m, adjugate);
    const float reciprocal = 1.0f / determinant;
    for (int i = 0; i < 16; ++i) {
        out[i] = reciprocal * adjugate[i];
    }
    return true;
}
