/*
 * Transforms points and inverts 4x4 matrices by the adjugate method. Inversion copies the floats
 * to doubles, takes the determinant, and has writeScaledAdjugate multiply the adjugate by its
 * reciprocal. Output is written only after every element has passed its range check, so a failure
 * leaves the caller's matrix whole.
 */
#include "Math/VyrnMatrixFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core/VyrnError.h"

namespace {

/// A 4x4 matrix, row by row.
constexpr int kMatrixElements = 16;
constexpr float kUnitWTolerance = 1e-5f;
constexpr double kSmallestDeterminant = 1e-30;

/// Writes the cofactors of one row, which make one column of the adjugate. The other three rows
/// start at `r0`, `r1` and `r2`.
template <typename Real>
inline void writeCofactors(const Real* m, int r0, int r1, int r2, Real sign, Real* column) {
    // Steps of 4 walk down one column, which does the transposing. The signs alternate along the
    // row, and `sign` is that of its first element.
    column[0] = sign * minor3x3(m, r0, r1, r2, 1, 2, 3);
    column[4] = -sign * minor3x3(m, r0, r1, r2, 0, 2, 3);
    column[8] = sign * minor3x3(m, r0, r1, r2, 0, 1, 3);
    column[12] = -sign * minor3x3(m, r0, r1, r2, 0, 1, 2);
}

template <typename Real>
Real determinantOf(const Real* m) {
    // Expands down the first column, with alternating signs.
    return m[0] * minor3x3(m, 4, 8, 12, 1, 2, 3) - m[4] * minor3x3(m, 0, 8, 12, 1, 2, 3) +
           m[8] * minor3x3(m, 0, 4, 12, 1, 2, 3) - m[12] * minor3x3(m, 0, 4, 8, 1, 2, 3);
}

template <typename Real>
void writeAdjugate(const Real* m, Real* out) {
    writeCofactors<Real>(m, 4, 8, 12, 1, out);
    writeCofactors<Real>(m, 0, 8, 12, -1, out + 1);
    writeCofactors<Real>(m, 0, 4, 12, 1, out + 2);
    writeCofactors<Real>(m, 0, 4, 8, -1, out + 3);
}

} // namespace

void mult_meR(const float* m, Point3D<float>& point) {
    // Keeps a copy of the point, because w is computed after `point` has been overwritten and
    // still needs the old coordinates.
    const auto row = [p = point](const float* r) { return Point3D<float>::from(r).dot(p) + r[3]; };
    point = {row(m), row(m + 4), row(m + 8)};
    const float w = row(m + 12);
    if (std::fabs(w - 1.0f) > kUnitWTolerance && w != 0.0f) {
        point = point * (1.0f / w);
    }
}

float det4x4(const float* m) {
    return determinantOf(m);
}

double det4x4(const double* m) {
    return determinantOf(m);
}

void adjugate4x4(const double* m, double* out) {
    writeAdjugate(m, out);
}

bool writeScaledAdjugate(const double* m, double factor, int count, float* out) {
    double adjugate[kMatrixElements];
    adjugate4x4(m, adjugate);
    // Collects the floats locally so that a late failure writes nothing; `count` must not exceed
    // 16.
    float result[kMatrixElements];
    for (int i = 0; i < count; ++i) {
        const double value = factor * adjugate[i];
        // Also false for NaN; a float conversion out of range is undefined.
        if (!(std::fabs(value) <= FLT_MAX)) {
            return false;
        }
        result[i] = static_cast<float>(value);
    }
    std::copy_n(result, count, out);
    return true;
}

bool invert4x4float(const float* m, float* out) {
    double exact[kMatrixElements];
    std::copy_n(m, kMatrixElements, exact);
    const double determinant = det4x4(exact);
    // The negated comparison also rejects NaN. Twice the identity has determinant 16 and 8 on the
    // adjugate's diagonal, giving 0.5; a diagonal of 1e-8 has determinant 1e-32 and is refused.
    if (!(std::fabs(determinant) >= kSmallestDeterminant) ||
        !writeScaledAdjugate(exact, 1.0 / determinant, kMatrixElements, out)) {
        return vyrnFail(kErrSingularMatrix);
    }
    return true;
}
