/*
 * Builds, combines, inverts and applies 4x4 matrices held row by row. General products go through
 * `multiplyMatrices`, and vectors through `rowTimes`, which takes one row against a column vector.
 * The methods share the identity flag: while it is set, many of them skip the arithmetic, so a
 * method that can turn the identity into something else has to clear it. Inversion works on a
 * scaled copy in doubles and overwrites the elements once `writeInverse` accepts the determinant
 * and the result.
 */
#include "Math/VyrnTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnMatrixFunctions.h"
#include "Math/VyrnQuat.h"
#include "Math/VyrnVec4.h"

namespace {

constexpr int kCount = VyrnTransform::kElementCount;
/// The elements of rows 0 to 2.
constexpr int kAffineCount = 12;

/// `out` may be either factor.
void multiplyMatrices(const float* a, const float* b, float* out) {
    // The product is built aside because an early write to `out` would spoil elements of `a` or
    // `b` that later sums still read.
    float product[kCount];
    for (int row = 0; row < kCount; row += 4) {
        for (int column = 0; column < 4; ++column) {
            product[row + column] = (a[row] * b[column] + a[row + 1] * b[column + 4]) +
                                    (a[row + 2] * b[column + 8] + a[row + 3] * b[column + 12]);
        }
    }
    std::memcpy(out, product, sizeof product);
}

float rowTimes(const float* row, const VyrnVec4& v) {
    return (row[0] * v.x + row[1] * v.y) + (row[2] * v.z + row[3] * v.w);
}

// `out` may be the array the vector came from: the callers copy its floats into `v` first, so
// writing one row does not disturb the next.
void writeProduct(const float* m, const VyrnVec4& v, float* out) {
    for (int row = 0; row < 4; ++row) {
        out[row] = rowTimes(m + 4 * row, v);
    }
}

/// `m` times `scale`, in double precision, in which no cofactor or determinant of floats leaves
/// the range or loses precision to it.
std::array<double, kCount> scaledCopy(const float* m, double scale) {
    std::array<double, kCount> scaled;
    for (int i = 0; i < kCount; ++i) {
        scaled[i] = m[i] * scale;
    }
    return scaled;
}

/// Writes the first `count` elements of the inverse of a matrix, given that matrix times `scale`
/// and the determinant of that. Fails, writing nothing, for a determinant of 0 or one that is not
/// finite, and for an inverse that does not fit in floats.
bool writeInverse(const std::array<double, kCount>& scaled, double determinant, double scale,
                  int count, float* out) {
    // With S = scale x M, the inverse of M is scale x adjugate(S) / det(S), hence the factor. For
    // M = 2I at scale 0.5, S is I, its determinant is 1 and the result is 0.5I. The tests come
    // first so that the division never sees a determinant of 0.
    return determinant != 0.0 && std::isfinite(determinant) &&
           writeScaledAdjugate(scaled.data(), scale / determinant, count, out);
}

} // namespace

bool VyrnTransform::isAffine(const float* m) {
    return m[12] == 0.0f && m[13] == 0.0f && m[14] == 0.0f && m[15] == 1.0f;
}

void VyrnTransform::set(const float* m) {
    // `m` may point into this matrix's own elements, which memmove allows and memcpy does not.
    std::memmove(editElements(), m, sizeof mElements);
}

void VyrnTransform::postMultiply(const VyrnTransform* other) {
    if (!other->mIdentity) {
        postMultiply(other->mElements);
    }
}

void VyrnTransform::postMultiply(const float* m) {
    if (mIdentity) {
        set(m);
    } else {
        multiplyMatrices(mElements, m, mElements);
    }
}

void VyrnTransform::preMultiply(const VyrnTransform* other) {
    // Copying the whole object takes the flag along, so identity times identity stays marked as
    // the identity.
    if (mIdentity) {
        *this = *other;
    } else if (!other->mIdentity) {
        preMultiply(other->mElements);
    }
}

void VyrnTransform::preMultiply(const float* m) {
    multiplyMatrices(m, mElements, editElements());
}

void VyrnTransform::postMultiplyAffine(const VyrnTransform* other) {
    if (mIdentity || other->mIdentity) {
        postMultiply(other);
        return;
    }
    const float* a = mElements;
    const float* b = other->mElements;
    float product[kCount] = {};
    for (int row = 0; row < kAffineCount; row += 4) {
        for (int column = 0; column < 4; ++column) {
            product[row + column] =
                a[row] * b[column] + a[row + 1] * b[column + 4] + a[row + 2] * b[column + 8];
        }
        product[row + 3] += a[row + 3];
    }
    product[15] = 1.0f;
    set(product);
}

void VyrnTransform::preTranslate(float x, float y, float z) {
    if (Point3D<float>{x, y, z}.isZero()) {
        return;
    }
    VyrnTransform translation;
    translation.postTranslate(x, y, z);
    // This needs a product, not three additions to the last column: with a bottom row other than
    // 0, 0, 0, 1 the other columns change too.
    preMultiply(&translation);
}

void VyrnTransform::postTranslate(float x, float y, float z) {
    if (Point3D<float>{x, y, z}.isZero()) {
        return;
    }
    if (mIdentity) {
        mElements[3] = x;
        mElements[7] = y;
        mElements[11] = z;
        mIdentity = false;
        return;
    }
    for (int row = 0; row < kCount; row += 4) {
        // Only the last column of a product with a translation differs from this matrix. A row of
        // 2, 0, 0, 5 moved by x = 3 gets 2 * 3 + 5 = 11 there.
        mElements[row + 3] = rowTimes(mElements + row, {x, y, z, 1.0f});
    }
}

void VyrnTransform::postScale(float x, float y, float z) {
    if (x == 1.0f && y == 1.0f && z == 1.0f) {
        return;
    }
    if (mIdentity) {
        mElements[0] = x;
        mElements[5] = y;
        mElements[10] = z;
        mIdentity = false;
        return;
    }
    for (int row = 0; row < kCount; row += 4) {
        mElements[row] *= x;
        mElements[row + 1] *= y;
        mElements[row + 2] *= z;
    }
}

void VyrnTransform::postRotate(const VyrnQuat& rotation) {
    if (rotation.vectorPart().isZero()) {
        return;
    }
    const float length = FXSqrt(rotation.dot(rotation));
    // The squares of very small components can underflow to 0 although the vector part is not
    // zero, and the divisions below would then give infinities.
    if (length == 0.0f) {
        return;
    }
    // Dividing by the length makes the matrix a pure rotation. For (0, 0, 2, 2), z and w become
    // about 0.707 and the top row 0, -1, 0, 0: a turn of 90 degrees about z.
    const float x = rotation.x / length;
    const float y = rotation.y / length;
    const float z = rotation.z / length;
    const float w = rotation.w / length;
    // clang-format off
    const float matrix[kCount] = {
        1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),     0,
        2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),     0,
        2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y), 0,
        0,                       0,                       0,                       1};
    // clang-format on
    postMultiply(matrix);
}

void VyrnTransform::add(const VyrnTransform& other) {
    for (int i = 0; i < kCount; ++i) {
        mElements[i] += other.mElements[i];
    }
    mIdentity = false;
}

void VyrnTransform::multiply(float factor) {
    for (float& element : mElements) {
        element *= factor;
    }
    mIdentity = false;
}

void VyrnTransform::scale3Elements(float factor) {
    for (int row = 0; row < kAffineCount; row += 4) {
        (Point3D<float>::from(mElements + row) * factor).copyTo(mElements + row);
    }
    mIdentity = false;
}

void VyrnTransform::transpose() {
    transpose3x3();
    std::swap(mElements[3], mElements[12]);
    std::swap(mElements[7], mElements[13]);
    std::swap(mElements[11], mElements[14]);
}

void VyrnTransform::transpose3x3() {
    std::swap(mElements[1], mElements[4]);
    std::swap(mElements[2], mElements[8]);
    std::swap(mElements[6], mElements[9]);
}

float VyrnTransform::determinant() const {
    return det4x4(mElements);
}

float VyrnTransform::determinant3x3() const {
    return minor3x3(mElements, 0, 4, 8, 0, 1, 2);
}

float VyrnTransform::getSVD3Scale() const {
    float sum = 0.0f;
    for (int row = 0; row < kAffineCount; row += 4) {
        // The nine squares add up to the same total by row as by column, so the rows serve for the
        // axis scales. Scales of 1, 2 and 2 give 9 / 3 = 3 and a result of about 1.73.
        sum += Point3D<float>::from(mElements + row).squaredLength();
    }
    return static_cast<float>(std::sqrt(sum / 3.0));
}

bool VyrnTransform::invert() {
    if (mIdentity) {
        return true;
    }
    const std::array<double, kCount> halved = scaledCopy(mElements, 0.5);
    if (!writeInverse(halved, det4x4(halved.data()), 0.5, kCount, mElements)) {
        return vyrnFail(kErrSingularMatrix);
    }
    return true;
}

bool VyrnTransform::invertAffine() {
    // A failure at half scale is silent and leaves the elements as they were, so the second
    // attempt starts from the same matrix. The error is recorded once that attempt fails too.
    return mIdentity || invertAffineAtScale(0.5) || invertAffineSmall();
}

bool VyrnTransform::invertAffineSmall() {
    return invertAffineAtScale(2.0) || vyrnFail(kErrSingularMatrix);
}

bool VyrnTransform::invertAffineAtScale(double scale) {
    const std::array<double, kCount> scaled = scaledCopy(mElements, scale);
    // With a bottom row of 0, 0, 0, 1, the scaled matrix has `scale` in its corner, so its 4x4
    // determinant is the 3x3 one times `scale`. A uniform scale of 2 at scale 0.5 gives 1 * 0.5 =
    // 0.5.
    const double determinant = minor3x3(scaled.data(), 0, 4, 8, 0, 1, 2) * scale;
    if (!writeInverse(scaled, determinant, scale, kAffineCount, mElements)) {
        return false;
    }
    mElements[15] = 1.0f;
    return true;
}

Point3D<float> VyrnTransform::transformPoint(const Point3D<float>& point) const {
    if (mIdentity) {
        return point;
    }
    const VyrnVec4 v{point.x, point.y, point.z, 1.0f};
    return {rowTimes(mElements, v), rowTimes(mElements + 4, v), rowTimes(mElements + 8, v)};
}

void VyrnTransform::multiplyVec(const float* src, float* dst) const {
    if (mIdentity) {
        Point3D<float>::from(src).copyTo(dst);
    } else {
        writeProduct(mElements, {src[0], src[1], src[2], 1.0f}, dst);
    }
}

void VyrnTransform::transform(VyrnVec4* vector) const {
    float v[4] = {vector->x, vector->y, vector->z, vector->w};
    transform(v, 4);
    *vector = {v[0], v[1], v[2], v[3]};
}

void VyrnTransform::transform(float* vectors, int count) const {
    if (mIdentity) {
        return;
    }
    // A count of 10 transforms eight floats and leaves the last two untouched.
    for (float* v = vectors; count >= 4; v += 4, count -= 4) {
        writeProduct(mElements, {v[0], v[1], v[2], v[3]}, v);
    }
}

void VyrnTransform::transform(int* vectors, int count) const {
    if (mIdentity) {
        return;
    }
    for (int* v = vectors; count >= 4; v += 4, count -= 4) {
        float point[4];
        std::transform(v, v + 4, point, [](int value) { return static_cast<float>(value); });
        // The fourth input value is ignored, as w counts as 1. All four floats get written here
        // because the identity, which would write three, has already returned.
        multiplyVec(point);
        std::transform(point, point + 4, v, saturate<int>);
    }
}
