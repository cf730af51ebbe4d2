/*
 * Plain value arithmetic on three components, usable in constant expressions: the operators return
 * new values, and copyTo writes only to the caller's array. Lengths stay squared, so nothing here
 * needs a root.
 */
#pragma once

/// A point or a direction in space.
template <typename T>
struct Point3D {
    T x{};
    T y{};
    T z{};

    /// Takes three consecutive values.
    static constexpr Point3D from(const T* values) { return {values[0], values[1], values[2]}; }

    constexpr void copyTo(T* values) const {
        values[0] = x;
        values[1] = y;
        values[2] = z;
    }

    constexpr bool isZero() const { return x == 0 && y == 0 && z == 0; }

    constexpr Point3D operator-() const { return {-x, -y, -z}; }
    constexpr Point3D operator+(const Point3D& p) const { return {x + p.x, y + p.y, z + p.z}; }
    constexpr Point3D operator-(const Point3D& p) const { return {x - p.x, y - p.y, z - p.z}; }
    constexpr Point3D operator*(T factor) const { return {x * factor, y * factor, z * factor}; }

    constexpr T dot(const Point3D& p) const { return x * p.x + y * p.y + z * p.z; }
    constexpr T squaredLength() const { return dot(*this); }

    // The result is perpendicular to both operands: x cross y gives z, y cross x gives -z, and
    // parallel operands give zero.
    constexpr Point3D cross(const Point3D& p) const {
        return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x};
    }
};
