/*
 * Wraps the standard library's scalar mathematics and builds vector lengths on it. Functions that
 * return int pass their result through saturate. The two BIG functions for floats switch from a
 * floating-point root to the Newton iteration of sqrt_integer once a component is large, whereas
 * normalized stays in double precision until its final casts. Nothing here keeps state between
 * calls.
 */
#include "Math/VyrnMath.h"

#include <algorithm>
#include <cmath>

#include "Core/VyrnFixedPoint.h"
#include "Core/VyrnNumeric.h"

namespace {

constexpr float kBigLengthComponent = 100.0f;
constexpr float kBigNormalizeComponent = 64.0f;
constexpr int kMaxNewtonSteps = 50;

float largestMagnitude(const Point3D<float>& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

/// The length of the truncated components. Sums beyond 32 bits are rooted in floating point.
float integerLength(const Point3D<float>& v) {
    // Summed in double, because the square of a component past 65535 no longer fits 32 bits. For
    // (100.7, 3.9, 0) the sum is 100 * 100 + 3 * 3 = 10009 and the length 100.
    const double sum =
        Point3D<double>{std::trunc(v.x), std::trunc(v.y), std::trunc(v.z)}.squaredLength();
    if (sum <= UINT32_MAX) {
        return static_cast<float>(sqrt_integer(static_cast<unsigned>(sum)));
    }
    return static_cast<float>(std::sqrt(sum));
}

} // namespace

float FXSin(float radians) {
    return static_cast<float>(std::sin(double{radians}));
}

float FXCos(float radians) {
    return static_cast<float>(std::cos(double{radians}));
}

float FXTan(float radians) {
    return static_cast<float>(std::tan(double{radians}));
}

float FXSinDeg(float degrees) {
    return FXSin(degrees * kRadiansPerDegree);
}

float FXCosDeg(float degrees) {
    return FXCos(degrees * kRadiansPerDegree);
}

// A sine truncated to an integer can only be -1, 0 or 1: 89 degrees give 0 and 90 give 1.
int FXSinDeg(int degrees) {
    return saturate(FXSinDeg(static_cast<float>(degrees)));
}

int FXCosDeg(int degrees) {
    return saturate(FXCosDeg(static_cast<float>(degrees)));
}

float FXACosDeg(float cosine) {
    return static_cast<float>(std::acos(double{cosine}) / double{kRadiansPerDegree});
}

float FXATan(float tangent) {
    return static_cast<float>(std::atan(double{tangent}));
}

float FXATan2(float y, float x) {
    return static_cast<float>(std::atan2(double{y}, double{x}));
}

float FXPower(float base, float exponent) {
    return static_cast<float>(std::pow(double{base}, double{exponent}));
}

float FXSqrt(float value) {
    return static_cast<float>(std::sqrt(double{value}));
}

int FXSqrt(int value) {
    return saturate(FXSqrt(static_cast<float>(value)));
}

float FXInvSqrt(float value) {
    return 1.0f / FXSqrt(value);
}

int FXLog(int value) {
    return saturate(std::log(value));
}

int FXExp(int value) {
    return saturate(std::exp(value));
}

int FXNearestInt(float value) {
    // The 0.5 is a double, so the sum is not rounded to float first; otherwise the float just
    // below 0.5 would become 1 instead of 0.
    return saturate(value > 0.0f ? value + 0.5 : value - 0.5);
}

int FXInverseNot0(int value) {
    return saturate(1.0f / static_cast<float>(value));
}

long long FXDiv64(long long dividend, long long divisor) {
    return dividend / divisor;
}

FIXEDPOINT_Porting_api* initFixedPoint(FIXEDPOINT_Porting_api* api) {
    return api;
}

FIXEDPOINT_Porting_api* destroyFixedPoint(FIXEDPOINT_Porting_api* api) {
    return api;
}

unsigned sqrt_integer(unsigned value) {
    if (value == 0) {
        return 0;
    }
    // With the top bit set the first Newton step could overflow.
    if (value > INT32_MAX) {
        // Uses sqrt(v) = 2 * sqrt(v / 4); the quotient is below 2^30, so this recurses only once.
        return 2 * sqrt_integer(value / 4);
    }
    unsigned root = value;
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const unsigned previous = root;
        root = (previous + value / previous) / 2;
        // Waiting for two equal steps could fail, since for 3 the iteration alternates between 2
        // and 1. For 10 the roots run 10, 5, 3, 3.
        if (std::max(root, previous) - std::min(root, previous) <= 1) {
            break;
        }
    }
    return root;
}

float VYRNUMVector3_length_BIG(const float* vector) {
    const auto v = Point3D<float>::from(vector);
    return largestMagnitude(v) < kBigLengthComponent ? FXSqrt(v.squaredLength()) : integerLength(v);
}

void VYRNUMVector3_normalize_BIG(float* vector) {
    const auto v = Point3D<float>::from(vector);
    // The integer length cannot be 0 here, because one component is above 64.
    const bool big = largestMagnitude(v) > kBigNormalizeComponent;
    (v * (big ? 1.0f / integerLength(v) : FXInvSqrt(v.squaredLength()))).copyTo(vector);
}

void VYRNUMVector3_normalize_BIG(int* /*vector*/) {}

Point3D<float> normalized(const Point3D<float>& vector) {
    // Squares of floats neither overflow nor vanish in double, so the length is 0 only for a zero
    // vector.
    const double length = std::sqrt(Point3D<double>{vector.x, vector.y, vector.z}.squaredLength());
    if (length == 0.0) {
        return vector;
    }
    return {static_cast<float>(vector.x / length), static_cast<float>(vector.y / length),
            static_cast<float>(vector.z / length)};
}
