/*
 * Converts rotations between quaternions, angle and axis, 3x3 matrices and Euler angles, and
 * interpolates between them. Angles are in degrees at the interface, apart from exp and log, which
 * work in radians. The matrix and Euler conversions out of a quaternion both go through
 * getAngleAxis, so they expect unit length. slerp and squad share alongArc, and setRotation ends
 * in setAngleAxis or the identity.
 */
#include "Math/VyrnQuat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Math/VyrnMath.h"
#include "Math/VyrnVec4.h"

namespace {

/// Below this the trace of a rotation matrix is too small to divide by.
constexpr float kSmallestTrace = 0.01f;
/// Directions whose cosine lies beyond this count as parallel.
constexpr float kParallelCosine = 0.99999f;

/// Fails, changing nothing, when `q` is too short to have a direction.
bool scaleToUnitLength(VyrnQuat& q) {
    // Four equal components, zeros included, become 0.5 each, so normalize turns an all-zero
    // quaternion into this one and not into the identity.
    if (q.x == q.y && q.y == q.z && q.z == q.w) {
        q.set(0.5f, 0.5f, 0.5f, 0.5f);
        return true;
    }
    const float squaredLength = q.dot(q);
    if (squaredLength >= FLT_EPSILON) {
        q.mul(FXInvSqrt(squaredLength));
        return true;
    }
    return false;
}

/// Rounding carries cosines a hair beyond 1, where there is no angle.
float clampedACosDeg(float cosine) {
    return FXACosDeg(std::clamp(cosine, -1.0f, 1.0f));
}

VyrnQuat fromParts(const Point3D<float>& vector, float scalar) {
    return {vector.x, vector.y, vector.z, scalar};
}

VyrnQuat fromVector(const VyrnVec4& v) {
    return {v.x, v.y, v.z, v.w};
}

/// Four times the component that belongs to the largest diagonal element of a rotation matrix.
float dominantComponent(float largest, float second, float third) {
    // Rounding can push the sum below 0, where there is no root. A result of 0 is replaced because
    // the callers divide by it.
    const float value = 2.0f * FXSqrt(std::max(0.0f, ((largest + 1.0f) - second) - third));
    return value == 0.0f ? kSmallestTrace : value;
}

// Spherical interpolation along the arc as given; picking the shorter one is left to the caller.
// The quaternions are taken by value because both get scaled here.
VyrnQuat alongArc(float t, VyrnQuat from, VyrnQuat to) {
    float fromWeight = 1.0f - t;
    float toWeight = t;
    const float cosine = from.dot(to);
    // Strictly inside this range the sine is not 0. At cosine 0 and t = 0.5 the angle is 90
    // degrees and both weights are about 0.707; at 1 or beyond, the linear weights stay.
    if (cosine > -1.0f && cosine < 1.0f) {
        const float angle = FXACosDeg(cosine) * kRadiansPerDegree;
        const float sine = FXSin(angle);
        fromWeight = FXSin(fromWeight * angle) / sine;
        toWeight = FXSin(toWeight * angle) / sine;
    } else if (cosine <= -1.0f) {
        // Opposite quaternions are one rotation, and a blend of the two would cancel out.
        to.mul(-1.0f);
    }
    from.mul(fromWeight);
    to.mul(toWeight);
    from.add(to);
    from.normalize();
    return from;
}

/// Takes out of `v` its part along the unit vector `axis`.
void removeComponent(VyrnQuat& v, VyrnQuat axis) {
    // The projection is right only for a unit axis, which is scaled here as a private copy.
    axis.mul(v.dot(axis));
    v.sub(axis);
}

VyrnVec4 anyPerpendicular(const VyrnQuat& direction) {
    const float x = std::fabs(direction.x);
    const float y = std::fabs(direction.y);
    const float z = std::fabs(direction.z);
    VyrnQuat axis(0, 0, 1, 0);
    // The coordinate axis with the smallest share in the direction is furthest from parallel to
    // it, so something is left after the removal. For (1, 0, 0) that is y. The result need not
    // have unit length.
    if (x <= y && x <= z) {
        axis.set(1, 0, 0, 0);
    } else if (y <= x && y <= z) {
        axis.set(0, 1, 0, 0);
    }
    removeComponent(axis, direction);
    return {axis.x, axis.y, axis.z, axis.w};
}

} // namespace

void VyrnQuat::copyTo(float* out) const {
    vectorPart().copyTo(out);
    out[3] = w;
}

// The Hamilton product with this quaternion on the left: as a rotation, `q` acts first and the old
// value second. The order matters.
void VyrnQuat::mul(const VyrnQuat& q) {
    set(w * q.x + q.w * x + y * q.z - z * q.y, w * q.y - x * q.z + q.w * y + q.x * z,
        w * q.z + x * q.y - q.x * y + q.w * z, w * q.w - x * q.x - y * q.y - z * q.z);
}

void VyrnQuat::normalize() {
    if (!scaleToUnitLength(*this)) {
        setIdentity();
    }
}

// Half the angle goes into the quaternion: 90 degrees about z gives about (0, 0, 0.707, 0.707).
void VyrnQuat::setAngleAxis(float angle, float ax, float ay, float az) {
    Point3D<float> axis{ax, ay, az};
    if (axis.isZero()) {
        axis = {0.5f, 0.5f, 0.5f};
    } else if (axis.squaredLength() >= FLT_EPSILON) {
        axis = normalized(axis);
    }
    *this = fromParts(axis * FXSinDeg(angle / 2.0f), FXCosDeg(angle / 2.0f));
}

// Writes four floats, the angle and then the axis. The vector part's length is the sine of half
// the angle; near 0 it shows no axis, so z with angle 0 stands in.
void VyrnQuat::getAngleAxis(float* out) const {
    const float length = FXSqrt(vectorPart().squaredLength());
    if (length > FLT_EPSILON) {
        out[0] = 2.0f * clampedACosDeg(w);
        Point3D<float>{x / length, y / length, z / length}.copyTo(out + 1);
    } else {
        out[0] = 0.0f;
        Point3D<float>{0.0f, 0.0f, 1.0f}.copyTo(out + 1);
    }
}

// Reads nine floats, row by row. For a rotation, this trace is 4 * w * w, so k is 1 / (4 * w); the
// identity gives trace 4, k = 0.25 and w = 1.
void VyrnQuat::setOrientationMatrix(const float* m) {
    const float trace = ((m[0] + m[4]) + m[8]) + 1.0f;
    if (trace > kSmallestTrace) {
        const float k = 0.5f / FXSqrt(trace);
        set((m[7] - m[5]) * k, (m[2] - m[6]) * k, (m[3] - m[1]) * k, 0.25f / k);
    } else if (m[0] > m[4] && m[0] > m[8]) {
        // With w near 0, the largest diagonal element marks the largest vector component, the best
        // one to divide by. A half turn about x has the diagonal 1, -1, -1, so s = 4 and x = 1.
        const float s = dominantComponent(m[0], m[4], m[8]);
        const float r = 1.0f / s;
        set(0.25f * s, (m[1] + m[3]) * r, (m[2] + m[6]) * r, (m[7] - m[5]) * r);
    } else if (m[4] > m[8]) {
        const float s = dominantComponent(m[4], m[0], m[8]);
        const float r = 1.0f / s;
        set((m[1] + m[3]) * r, 0.25f * s, (m[5] + m[7]) * r, (m[2] - m[6]) * r);
    } else {
        const float s = dominantComponent(m[8], m[0], m[4]);
        const float r = 1.0f / s;
        set((m[2] + m[6]) * r, (m[5] + m[7]) * r, 0.25f * s, (m[3] - m[1]) * r);
    }
}

void VyrnQuat::getOrientationMatrix(float* out) const {
    float angleAxis[4];
    getAngleAxis(angleAxis);
    const auto [angle, ax, ay, az] = angleAxis;
    const float c = FXCosDeg(angle);
    const float s = FXSinDeg(angle);
    const float t = 1.0f - c;
    // Rodrigues' formula, row by row, for column vectors; setOrientationMatrix reads the same
    // layout.
    Point3D<float>{c + ax * ax * t, ax * ay * t - s * az, ax * az * t + s * ay}.copyTo(out);
    Point3D<float>{ax * ay * t + s * az, c + ay * ay * t, ay * az * t - s * ax}.copyTo(out + 3);
    Point3D<float>{ax * az * t - s * ay, ay * az * t + s * ax, c + az * az * t}.copyTo(out + 6);
}

bool VyrnQuat::getEulerAngles(float& ax, float& ay, float& az) const {
    float m[9];
    getOrientationMatrix(m);
    // 90 minus the arc cosine is the arc sine, so `ay` and `ax` lie in -90..90, and `az` in
    // 0..180.
    ay = 90.0f - clampedACosDeg(-m[6]);
    // Here the cosine that the other two angles are divided by vanishes. The caller gets `ay`,
    // while `ax` and `az` keep their old values.
    if (ay == 90.0f) {
        return false;
    }
    const float cosine = FXCosDeg(ay);
    ax = 90.0f - clampedACosDeg(m[7] / cosine);
    az = clampedACosDeg(m[0] / cosine);
    return true;
}

// Reads only the vector part, whose length is half the rotation angle in radians. It undoes log:
// (0, 0, 1.5708, 0) returns to (0, 0, 1, 0).
void VyrnQuat::exp(const VyrnQuat& q) {
    const float angle = FXSqrt(q.vectorPart().squaredLength());
    if (angle > FLT_EPSILON) {
        *this = fromParts(q.vectorPart() * (FXSin(angle) / angle), FXCos(angle));
    } else {
        setIdentity();
    }
}

void VyrnQuat::log(const VyrnQuat& q) {
    const float sine = FXSqrt(q.vectorPart().squaredLength());
    if (sine > FLT_EPSILON) {
        // atan2 needs only the ratio of sine and cosine, and stays accurate for small angles,
        // where an arc cosine loses digits.
        const double angle = std::atan2(double{sine}, double{q.w});
        *this = fromParts(q.vectorPart() * static_cast<float>(angle / sine), 0.0f);
    } else {
        set(0, 0, 0, 0);
    }
}

// Works on a local, so either argument may be this quaternion.
void VyrnQuat::logDiff(const VyrnQuat& p, const VyrnQuat& q) {
    VyrnQuat difference;
    difference.conjugate(p);
    difference.mul(q);
    log(difference);
}

// With `shorterArc`, `q1` itself may come back negated. That is the same rotation, but the
// caller's variable has changed.
void VyrnQuat::slerp(float t, const VyrnQuat& q0, VyrnQuat& q1, bool shorterArc) {
    if (shorterArc && q0.dot(q1) < 0.0f) {
        q1.mul(-1.0f);
    }
    *this = alongArc(t, q0, q1);
}

// The outer weight is 0 at both ends, so the curve starts at `p` and ends at `q`; at t = 0.5 it is
// 0.5, halfway to the arc from `a` to `b`. None of the three blends picks the shorter arc.
void VyrnQuat::squad(float t, const VyrnQuat& p, const VyrnQuat& a, const VyrnQuat& b,
                     const VyrnQuat& q) {
    *this = alongArc(2.0f * t * (1.0f - t), alongArc(t, p, q), alongArc(t, a, b));
}

void VyrnQuat::setRotation(const VyrnVec4& from, const VyrnVec4& to, VyrnVec4& up) {
    // Only directions, with w = 0, are accepted; otherwise this quaternion stays as it was.
    if (from.w != 0.0f || to.w != 0.0f) {
        return;
    }
    VyrnQuat start = fromVector(from);
    VyrnQuat end = fromVector(to);
    VyrnQuat axis = fromVector(up);
    const bool hasAxis = !axis.vectorPart().isZero() || axis.w != 0.0f;
    if (hasAxis) {
        scaleToUnitLength(axis);
        for (VyrnQuat* direction : {&start, &end}) {
            // Unit length first, so that the later test for a vanished direction depends on its
            // angle to the axis and not on the length passed in.
            scaleToUnitLength(*direction);
            removeComponent(*direction, axis);
        }
    }
    // A direction that nothing is left of gives no rotation.
    if (start.dot(start) < FLT_EPSILON || end.dot(end) < FLT_EPSILON || !scaleToUnitLength(start) ||
        !scaleToUnitLength(end)) {
        setIdentity();
        return;
    }

    const float cosine = start.dot(end);
    if (cosine >= kParallelCosine) {
        setIdentity();
    } else if (cosine > -kParallelCosine) {
        // Beyond the parallel limits the cross product is long enough for setAngleAxis to
        // normalise. From x to y, with `up` zero, the cosine is 0, `up` becomes z and the turn is
        // 90 degrees.
        const Point3D<float> normal = start.vectorPart().cross(end.vectorPart());
        up = {normal.x, normal.y, normal.z, 0.0f};
        setAngleAxis(FXACosDeg(cosine), up.x, up.y, up.z);
    } else {
        // Opposite directions have a zero cross product, so the axis must come from elsewhere. A
        // given `up` serves, since both directions were made perpendicular to it.
        if (!hasAxis) {
            up = anyPerpendicular(start);
        }
        setAngleAxis(180.0f, up.x, up.y, up.z);
    }
}
