/*
 * Checks planes, integer roots, long vectors, colours, clamps, rectangles, ray hits and the FX
 * wrappers against small values worked out by hand. The tests share no changing state, only the
 * constant kNaN and the helper that turns a plane into a list, so their order does not matter.
 * Many cases pin behaviour at an edge: what a NaN turns into, which way a fraction is cut, and
 * what a failed call has already written.
 */
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <limits>

#include "Math/VyrnMath.h"
#include "Math/VyrnPlane.h"
#include "Math/VyrnUtil.h"
#include "Math/VyrnVec4.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> coefficients(const VyrnPlane& p) {
    return {p.a, p.b, p.c, p.d};
}

TEST(GeometryTest, PlanesFromPointsAndCoefficients) {
    const float origin[3] = {0, 0, 0};
    const float x[3] = {1, 0, 0};
    const float y[3] = {0, 1, 0};
    // The normal is (second - first) x (third - first), so points that run counter-clockwise when
    // seen from +z give (0, 0, 1). Swapping two points would flip it.
    EXPECT_THAT(coefficients(VyrnPlane(origin, x, y)), ElementsAre(0, 0, 1, 0));

    const float p1[3] = {0, 0, 5};
    const float p2[3] = {300, 0, 5};
    const float p3[3] = {0, 200, 5};
    const VyrnPlane far(p1, p2, p3);
    // The raw cross product is (0, 0, 60000); it is scaled to length 1 before the distance term
    // becomes -5.
    EXPECT_THAT(coefficients(far), Pointwise(FloatNear(1e-6f), {0.f, 0.f, 1.f, -5.f}));
    // A point on the plane counts as in front: distance 0 gives 1, not 0.
    EXPECT_EQ(far.side(p2), 1);
    const float below[3] = {1, 1, 4};
    EXPECT_EQ(far.side(below), -1);
    EXPECT_FLOAT_EQ(far.distanceTo(below), -1.0f);

    VyrnPlane plane;
    float zeroNormal[4] = {0, 0, 0, 5};
    plane.set(zeroNormal);
    // A normal of length 0 cannot be scaled, so all four numbers stay as given, the 5 included.
    EXPECT_THAT(coefficients(plane), ElementsAre(0, 0, 0, 5));

    // Not const, because set scales a short normal up by tens inside the caller's own array: 0.01,
    // 0.1, 1, 9.999999, 100. The fourth number grows with it, so the plane still ends at 0.02 /
    // 0.01 = 2.
    float small[4] = {0.01f, 0, 0, 0.02f};
    plane.set(small);
    // Float rounding leaves 9.999999 after three steps, so a fourth one follows.
    EXPECT_THAT(small, Pointwise(FloatNear(1e-4f), {100.f, 0.f, 0.f, 200.f}));
    EXPECT_THAT(coefficients(plane), Pointwise(FloatNear(1e-5f), {1.f, 0.f, 0.f, 2.f}));

    plane.set(0, 3, 4, 10);
    EXPECT_THAT(coefficients(plane), Pointwise(FloatNear(1e-6f), {0.f, 0.6f, 0.8f, 2.f}));
    // Comparisons with NaN are false, so a point without a usable distance lands on the back side.
    EXPECT_EQ(plane.side(std::array<float, 3>{kNaN, 0, 0}.data()), -1);
}

TEST(GeometryTest, BigVectorsAndIntegerRoots) {
    EXPECT_EQ(sqrt_integer(0), 0U);
    EXPECT_EQ(sqrt_integer(100), 10U);
    // The argument on the right is the left one shifted down by two bits. Halving the root that
    // way costs a little precision, hence the tolerance of 2 in the loop below.
    EXPECT_EQ(sqrt_integer(0xFFFFFFFFU), 2 * sqrt_integer(0x3FFFFFFFU));
    for (const unsigned n : {1U, 2U, 99U, 65536U, 1000000007U, 0x7FFFFFFFU, 0x80000000U}) {
        const double root = std::sqrt(static_cast<double>(n));
        EXPECT_NEAR(sqrt_integer(n), root, 2.0) << n;
    }

    const float small[3] = {3, 4, 0};
    const float big[3] = {300, 400, 0};
    const float truncated[3] = {100.5f, 0, 0};
    EXPECT_EQ(VYRNUMVector3_length_BIG(small), 5.0f);
    EXPECT_EQ(VYRNUMVector3_length_BIG(big), 500.0f);
    // For long vectors the length goes through whole numbers, so 100.5 comes back as 100, while
    // the fraction of a length is lost.
    EXPECT_EQ(VYRNUMVector3_length_BIG(truncated), 100.0f);
    // The squares add up to 2e12, far above the 32-bit limit of about 4.29e9, so an unscaled
    // 32-bit sum would wrap.
    const float huge[3] = {1e6f, 1e6f, 0};
    EXPECT_NEAR(VYRNUMVector3_length_BIG(huge), 1e6 * std::sqrt(2.0), 1.0);

    float direction[3] = {0, 30, 40};
    VYRNUMVector3_normalize_BIG(direction);
    EXPECT_THAT(direction, Pointwise(FloatNear(1e-6f), {0.f, 0.6f, 0.8f}));
    float longer[3] = {0, 300, 400};
    VYRNUMVector3_normalize_BIG(longer);
    EXPECT_THAT(longer, Pointwise(FloatNear(1e-6f), {0.f, 0.6f, 0.8f}));
}

TEST(GeometryTest, ColoursPackAndUnpack) {
    const float red[3] = {1, 0, 0};
    const float half[1] = {0.5f};
    const float outside[4] = {2, -1, 0.5f, kNaN};
    EXPECT_EQ(VyrnUtil::getIntColor(red, 3), 0xFFFF0000U);
    // A single component is taken as alpha, and red, green and blue default to full. 0.5 * 255 =
    // 127.5 rounds up to 128, which is 0x80.
    EXPECT_EQ(VyrnUtil::getIntColor(half, 1), 0x80FFFFFFU);
    // Each component is clamped first: 2 gives FF, -1 gives 00 and NaN gives 00, here as the alpha
    // in the top byte.
    EXPECT_EQ(VyrnUtil::getIntColor(outside, 4), 0x00FF0080U);

    float out[4];
    VyrnUtil::getFloatColor(0x80FF0000U, 1, out);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-7f), {1.f, 0.f, 0.f, 128.f / 255}));

    const int8_t bytes[2] = {-1, 5};
    float values[2];
    VyrnUtil::byteToFloat(bytes, values, 2);
    // Signed bytes are read as unsigned, so -1 becomes 255.
    EXPECT_THAT(values, ElementsAre(255, 5));
    EXPECT_EQ(VyrnUtil::b2ub(-128), 128);
    EXPECT_EQ(VyrnUtil::ub2b(0x1FF), -1);
}

TEST(GeometryTest, ClampsAndRounding) {
    EXPECT_EQ(VyrnUtil::clamp(kNaN), 0.0f);
    // NaN falls to the lower bound, whatever that is, and so never reaches the caller.
    EXPECT_EQ(VyrnUtil::clamp(kNaN, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(VyrnUtil::clamp(3.0f, -1.0f, 1.0f), 1.0f);
    EXPECT_EQ(VyrnUtil::clamp(-7, -5, 5), -5);
    EXPECT_EQ(VyrnUtil::clampPositive(kNaN), 0.0f);
    // Halves go away from zero on both sides; rounding to even would turn 2.5 into 2.
    for (const auto& [value, rounded] :
         {std::pair(2.5f, 3), std::pair(-2.5f, -3), std::pair(2.4f, 2), std::pair(0.0f, 0)}) {
        EXPECT_EQ(VyrnUtil::roundToInt(value), rounded);
        EXPECT_EQ(FXNearestInt(value), rounded);
    }
    // A plain cast of a float beyond the int range is undefined in C++, so the result has to stop
    // at the largest int.
    EXPECT_EQ(FXNearestInt(1e20f), std::numeric_limits<int>::max());
}

TEST(GeometryTest, RectanglesThatTouchOverlap) {
    int out[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(VyrnUtil::intersectRectangle(0, 0, 10, 10, 10, 0, 5, 5, out));
    // The output is x, y, width, height. The rectangles share only the edge x = 10, which still
    // counts as an overlap, of width 0 and height 5.
    EXPECT_THAT(out, ElementsAre(10, 0, 0, 5));
    int untouched[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(VyrnUtil::intersectRectangle(0, 0, 10, 10, 11, 0, 5, 5, untouched));
    EXPECT_THAT(untouched, ElementsAre(-1, -1, -1, -1));
    EXPECT_FALSE(VyrnUtil::intersectRectangle(0, 0, 10, 10, 2, 20, 5, 5, untouched));
    // The x axis is handled first: its overlap, start 2 and width 5, is already stored when the y
    // axis fails. Callers must not read the output after false.
    EXPECT_THAT(untouched, ElementsAre(2, -1, 5, -1));
}

TEST(GeometryTest, RaysAndTriangles) {
    const VyrnVec4 p0{0, 0, 0, 1};
    const VyrnVec4 p1{1, 0, 0, 1};
    const VyrnVec4 p2{0, 1, 0, 1};
    const VyrnVec4 down{0, 0, -1, 0};
    VyrnVec4 result;
    ASSERT_TRUE(VyrnUtil::intersectTriangle({0.25f, 0.5f, 2, 1}, down, p0, p1, p2, result,
                                            VyrnUtil::kCullNone));
    // The result holds the distance along the ray, then the weights of p1 and p2: 0.25 * p1 + 0.5
    // * p2 is the point (0.25, 0.5, 0).
    EXPECT_THAT((std::vector{result.x, result.y, result.z}),
                Pointwise(FloatNear(1e-6f), {2.f, 0.25f, 0.5f}));

    // The ray begins beyond the triangle: a hit behind its origin.
    ASSERT_TRUE(VyrnUtil::intersectTriangle({0.25f, 0.25f, -3, 1}, down, p0, p1, p2, result, 7));
    EXPECT_FLOAT_EQ(result.x, -3.0f);

    // Seen from the ray's origin above, p0, p1, p2 run counter-clockwise, so this mode drops the
    // triangle and the opposite one keeps it.
    EXPECT_FALSE(VyrnUtil::intersectTriangle({0.25f, 0.25f, 2, 1}, down, p0, p1, p2, result,
                                             VyrnUtil::kCullCounterClockwise));
    EXPECT_TRUE(VyrnUtil::intersectTriangle({0.25f, 0.25f, 2, 1}, down, p0, p1, p2, result,
                                            VyrnUtil::kCullClockwise));
    // Each weight alone is within 0 to 1, but their sum of 1.8 puts the point past the slanted
    // edge.
    EXPECT_FALSE(VyrnUtil::intersectTriangle({0.9f, 0.9f, 2, 1}, down, p0, p1, p2, result,
                                             VyrnUtil::kCullNone));
    // This ray runs parallel to the triangle's plane, so there is no distance to divide out.
    EXPECT_FALSE(VyrnUtil::intersectTriangle({0, 0, 2, 1}, {1, 0, 0, 0}, p0, p1, p2, result,
                                             VyrnUtil::kCullNone));
}

TEST(GeometryTest, MathWrappersWorkInDegreesWhereTheySay) {
    EXPECT_NEAR(FXSinDeg(90.0f), 1.0f, 1e-7f);
    // An int argument picks the integer overload, which cuts the fraction: 0.707 becomes 0. Write
    // 45.0f to get the real sine.
    EXPECT_EQ(FXSinDeg(45), 0);
    EXPECT_EQ(FXCosDeg(0), 1);
    EXPECT_NEAR(FXACosDeg(0.5f), 60.0f, 1e-5f);
    EXPECT_TRUE(std::isnan(FXACosDeg(1.5f)));
    EXPECT_EQ(FXSqrt(17), 4);
    EXPECT_EQ(FXInverseNot0(1), 1);
    EXPECT_EQ(FXInverseNot0(-1), -1);
    EXPECT_EQ(FXInverseNot0(3), 0);
    // The quotient is cut toward zero; rounding down would give -4.
    EXPECT_EQ(FXDiv64(-7, 2), -3);
    // The natural logarithm, cut to an int: 4.605 becomes 4, as 7.389 becomes 7 for FXExp.
    EXPECT_EQ(FXLog(100), 4);
    EXPECT_EQ(FXExp(2), 7);
}

} // namespace
