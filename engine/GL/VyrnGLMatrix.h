/*
 * Small helpers for 4x4 matrices in column-major order, where the element at a row and column sits
 * at index column * 4 + row. They read raw pointers to floats and build each result in a local
 * array, so an output may replace one of the inputs. multiplyGL is built on transformGL, one
 * column at a time. inverseGL is the one operation that can fail, so its caller has the returned
 * flag to check.
 */
#pragma once

#include <array>

/// Sixteen floats column by column, as GL takes them.
using VyrnGLMatrix = std::array<float, 16>;
using VyrnGLVector = std::array<float, 4>;

// The ones sit at 0, 5, 10 and 15, so the identity reads the same by rows and by columns.
constexpr VyrnGLMatrix kGLIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Matrix times column vector. Elements 12 to 14 are weighted by vector[3], so a translation stored
// there moves a vector whose fourth component is 1 and leaves one with 0 alone.
inline VyrnGLVector transformGL(const float* matrix, const float* vector) {
    VyrnGLVector result;
    for (int row = 0; row < 4; ++row) {
        result[row] = matrix[row] * vector[0] + matrix[4 + row] * vector[1] +
                      matrix[8 + row] * vector[2] + matrix[12 + row] * vector[3];
    }
    return result;
}

// Gives left * right, so a vector sent through the product meets `right` first and `left` second.
// Each column of the product is `left` applied to the same column of `right`.
inline VyrnGLMatrix multiplyGL(const float* left, const float* right) {
    VyrnGLMatrix result;
    for (int start = 0; start < 16; start += 4) {
        const VyrnGLVector column = transformGL(left, right + start);
        for (int row = 0; row < 4; ++row) {
            result[start + row] = column[row];
        }
    }
    return result;
}

inline VyrnGLMatrix transposeGL(const float* matrix) {
    VyrnGLMatrix result;
    for (int i = 0; i < 16; ++i) {
        // The operators group from left to right, as ((i % 4) * 4) + (i / 4). For i = 7 this reads
        // matrix[13], for i = 13 matrix[7].
        result[i] = matrix[i % 4 * 4 + i / 4];
    }
    return result;
}

/// The inverse by cofactors. A singular matrix gives false and leaves the identity in `out`.
inline bool inverseGL(const float* m, VyrnGLMatrix& out) {
    // Collected apart from `out`, because every element of `m` is needed until the last cofactor
    // is done and `out` may be the same matrix.
    VyrnGLMatrix inv;
    // The cofactors are stored already transposed: inv[0], inv[4], inv[8] and inv[12] belong to
    // m[0], m[1], m[2] and m[3].
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first column with the four cofactors just found. A scale by 2 on three
    // axes gives 2 * 4 = 8, and inv[0] / 8 is then 0.5.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular. A uniform scale of 0.001 has a determinant near 1e-9
    // and is still inverted.
    if (determinant == 0.0f) {
        out = kGLIdentity;
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = inv[i] / determinant;
    }
    return true;
}
