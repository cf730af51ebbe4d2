#pragma once

#include "Math/Point3D.h"

constexpr float kRadiansPerDegree = 0.017453292f;

// The FX functions compute in double precision and work in radians unless their name says "Deg".
// The integer forms truncate their result.

float FXSin(float radians);
float FXCos(float radians);
float FXTan(float radians);
float FXSinDeg(float degrees);
float FXCosDeg(float degrees);
int FXSinDeg(int degrees);
int FXCosDeg(int degrees);
/// NaN outside -1..1.
float FXACosDeg(float cosine);
float FXATan(float tangent);
float FXATan2(float y, float x);
float FXPower(float base, float exponent);
float FXSqrt(float value);
int FXSqrt(int value);
float FXInvSqrt(float value);
int FXLog(int value);
int FXExp(int value);
/// Halves go away from zero.
int FXNearestInt(float value);
int FXInverseNot0(int value);
/// The divisor must not be 0.
long long FXDiv64(long long dividend, long long divisor);

/// The square root to within about 1.
unsigned sqrt_integer(unsigned value);

/// Once a component reaches 100 the length is that of the truncated components, as an integer.
float VYRNUMVector3_length_BIG(const float* vector);

/// Once a component exceeds 64 the divisor is the integer length. The vector must not be zero.
void VYRNUMVector3_normalize_BIG(float* vector);

/// Integer vectors cannot hold a unit length and are left as they are.
void VYRNUMVector3_normalize_BIG(int* vector);

/// The unit vector along `vector`; a zero vector stays zero.
Point3D<float> normalized(const Point3D<float>& vector);
