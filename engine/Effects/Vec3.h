/*
 * Gives the particle code float arithmetic on three components; the operators return new values,
 * except +=, which changes its left side.
 */
#pragma once

#include <cmath>

/// The vector of the particle system: a point, a direction or a colour.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    Vec3 operator+(const Vec3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vec3 operator-(const Vec3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vec3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    Vec3& operator+=(const Vec3& other) { return *this = *this + other; }

    float dot(const Vec3& other) const { return x * other.x + y * other.y + z * other.z; }
    // Order matters: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and swapping the two flips the
    // sign.
    Vec3 cross(const Vec3& other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
    float length() const { return std::sqrt(dot(*this)); }
};
