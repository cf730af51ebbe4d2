/*
 * Provides a plain three-float vector whose operations return new values and leave their operands
 * unchanged.
 */
#pragma once

struct dorv_MathVector3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    float Dot(const dorv_MathVector3D& other) const {
        return x * other.x + y * other.y + z * other.z;
    }
    // Right-handed, and the order matters: (1,0,0) by (0,1,0) gives (0,0,1), while the reverse
    // gives (0,0,-1).
    dorv_MathVector3D Cross(const dorv_MathVector3D& other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    /// Within [-1, 1]; 1 when either vector is zero.
    float GetCosAngle(const dorv_MathVector3D& other) const;

    dorv_MathVector3D operator-(const dorv_MathVector3D& other) const {
        return {x - other.x, y - other.y, z - other.z};
    }
    // Compares exactly, without a tolerance; a vector that holds a NaN is not even equal to
    // itself.
    bool operator==(const dorv_MathVector3D& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
    bool operator!=(const dorv_MathVector3D& other) const { return !(*this == other); }
};
