#pragma once

#include "Math/Point3D.h"

// Functions on plain matrices: sixteen floats, row by row, for column vectors.

/// Carries `point` through `m` and divides by the resulting w, unless that is 0 or close to 1.
void mult_meR(const float* m, Point3D<float>& point);

/// `mult_meR` for a matrix of the engine's real numbers, which are floats.
inline void mult_meVRN(const float* m, Point3D<float>& point) {
    mult_meR(m, point);
}

/// The determinant of the block at rows `r0`, `r1`, `r2`, given as element offsets (multiples of
/// 4), and columns `c0`, `c1`, `c2`.
template <typename Real>
inline Real minor3x3(const Real* m, int r0, int r1, int r2, int c0, int c1, int c2) {
    return m[r0 + c0] * m[r1 + c1] * m[r2 + c2] + m[r0 + c1] * m[r1 + c2] * m[r2 + c0] +
           m[r0 + c2] * m[r1 + c0] * m[r2 + c1] - m[r2 + c0] * m[r1 + c1] * m[r0 + c2] -
           m[r2 + c2] * m[r0 + c1] * m[r1 + c0] - m[r2 + c1] * m[r0 + c0] * m[r1 + c2];
}

float det4x4(const float* m);
/// In double precision, where no product of four floats leaves the range.
double det4x4(const double* m);

/// The transposed cofactors: the inverse times the determinant. `out` must not be `m`.
void adjugate4x4(const double* m, double* out);

/// Writes the first `count` elements of the adjugate of `m` times `factor`, or fails and writes
/// nothing when one of them is not a finite float. `out` may hold the floats `m` was made from.
bool writeScaledAdjugate(const double* m, double factor, int count, float* out);

/// Records kErrSingularMatrix and leaves `out` alone when the determinant is NaN or below 1e-30
/// in magnitude, or when the inverse does not fit in floats. `out` may be `m`.
bool invert4x4float(const float* m, float* out);

/// `invert4x4float` for a matrix of the engine's real numbers.
inline bool invert4x4real(const float* m, float* out) {
    return invert4x4float(m, out);
}

/// Converts a point from the engine's real numbers to floats.
inline Point3D<float> convert_r(const Point3D<float>& point) {
    return point;
}

/// Converts a point from floats to the engine's real numbers.
inline Point3D<float> convert_vrn(const Point3D<float>& point) {
    return point;
}
