#pragma once

#include <array>

/// Sixteen floats column by column, as GL takes them.
using VyrnGLMatrix = std::array<float, 16>;
using VyrnGLVector = std::array<float, 4>;

constexpr VyrnGLMatrix kGLIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline VyrnGLVector transformGL(const float* matrix, const float* vector) {
    VyrnGLVector result;
    for (int row = 0; row < 4; ++row) {
        result[row] = matrix[row] * vector[0] + matrix[4 + row] * vector[1] +
                      matrix[8 + row] * vector[2] + matrix[12 + row] * vector[3];
    }
    return result;
}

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
        result[i] = matrix[i % 4 * 4 + i / 4];
    }
    return result;
}
