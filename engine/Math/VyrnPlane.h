#pragma once

/// The points p with a * px + b * py + c * pz + d = 0. Every `set` gives the normal (a, b, c) unit
/// length, unless it is zero. Points are three floats.
struct VyrnPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr VyrnPlane() = default;
    /// Stores the coefficients without normalising them.
    constexpr VyrnPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
    VyrnPlane(const float* p1, const float* p2, const float* p3) { set(p1, p2, p3); }

    /// The normal faces whoever sees the points counter-clockwise. They must not lie on one line.
    void set(const float* p1, const float* p2, const float* p3);
    /// Scales a short normal up first, in the caller's four coefficients, to keep its precision.
    void set(float* coefficients);
    void set(float pa, float pb, float pc, float pd);

    /// Positive on the side that the normal points to.
    float distanceTo(const float* p) const { return ((a * p[0] + b * p[1]) + c * p[2]) + d; }
    /// 1 on the plane or in front of it, -1 behind it.
    int side(const float* p) const { return distanceTo(p) >= 0.0f ? 1 : -1; }
};
