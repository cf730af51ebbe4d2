#pragma once

#include "Math/Point3D.h"

struct VyrnVec4;

/// A rotation quaternion, the identity by default. Angles are in degrees; rotation matrices are
/// nine floats, row by row, for column vectors.
struct VyrnQuat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr VyrnQuat() = default;
    constexpr VyrnQuat(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
    constexpr explicit VyrnQuat(const float* v) : VyrnQuat(v[0], v[1], v[2], v[3]) {}

    void set(const float* v) { *this = VyrnQuat(v); }
    void set(float qx, float qy, float qz, float qw) { *this = {qx, qy, qz, qw}; }
    void set(const VyrnQuat& q) { *this = q; }
    void setIdentity() { *this = VyrnQuat(); }

    /// Writes x, y, z, w.
    void copyTo(float* out) const;
    Point3D<float> vectorPart() const { return {x, y, z}; }

    /// This becomes this x `q`, which rotates by `q` first.
    void mul(const VyrnQuat& q);
    void mul(float factor) { set(x * factor, y * factor, z * factor, w * factor); }
    void mulAccurate(const VyrnQuat& q) { mul(q); }
    void mulAccurate(float factor) { mul(factor); }
    void add(const VyrnQuat& q) { add(q.x, q.y, q.z, q.w); }
    void add(float qx, float qy, float qz, float qw) { set(x + qx, y + qy, z + qz, w + qw); }
    void sub(const VyrnQuat& q) { set(x - q.x, y - q.y, z - q.z, w - q.w); }
    void conjugate(const VyrnQuat& q) { set(-q.x, -q.y, -q.z, q.w); }
    float dot(const VyrnQuat& q) const { return (x * q.x + y * q.y) + (z * q.z + w * q.w); }

    /// Four equal components, zeros included, each become 0.5; any other quaternion too short to
    /// normalise becomes the identity.
    void normalize();

    /// The axis is normalised; a zero axis stands for (0.5, 0.5, 0.5), which is not.
    void setAngleAxis(float angle, float ax, float ay, float az);
    /// Writes the angle and the unit axis; the identity is 0 degrees about z.
    void getAngleAxis(float* out) const;

    void setOrientationMatrix(const float* m);
    void getOrientationMatrix(float* out) const;

    /// `az` lies in 0..180. Fails, having written only `ay`, when that is 90.
    bool getEulerAngles(float& ax, float& ay, float& az) const;

    void exp(const VyrnQuat& q);
    void log(const VyrnQuat& q);
    /// The logarithm of the rotation that leads from `p` to `q`.
    void logDiff(const VyrnQuat& p, const VyrnQuat& q);

    /// Interpolates from `q0` (t = 0) to `q1` (t = 1). To take the shorter arc it may negate `q1`.
    void slerp(float t, const VyrnQuat& q0, VyrnQuat& q1, bool shorterArc);
    /// Interpolates from `p` to `q` along the curve with the inner control points `a` and `b`.
    void squad(float t, const VyrnQuat& p, const VyrnQuat& a, const VyrnQuat& b, const VyrnQuat& q);

    /// The rotation that turns the direction `from` towards `to`: about `up`, or by the shortest
    /// way when `up` is zero. `up` receives the axis. Does nothing unless both have w = 0.
    void setRotation(const VyrnVec4& from, const VyrnVec4& to, VyrnVec4& up);
};
