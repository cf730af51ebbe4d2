/*
 * Compares float quaternions with reference rotations worked out in double precision. Random
 * rotations, near half turns and degenerate inputs go through products, matrices, slerp,
 * logarithms and setRotation, and most results end in expectRotation, which accepts either sign
 * because q and -q are one rotation. Where the exact numbers matter, parts lists them for an
 * element by element comparison. The fixture adds only a seeded generator, which the first test
 * draws from.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "Math/VyrnQuat.h"
#include "Math/VyrnVec4.h"

namespace {

using testing::FloatNear;
using testing::Pointwise;

constexpr double kPi = 3.14159265358979323846;

// The members must stay adjacent and in this order, since one test indexes from x to reach y and
// z.
struct Exact {
    double x, y, z, w;
};

// The Hamilton product a * b, which as a rotation applies b first. One factor is widened before
// each multiplication, so the product of two floats is exact in a double.
Exact exactProduct(const VyrnQuat& a, const VyrnQuat& b) {
    return {double{a.w} * b.x + double{a.x} * b.w + double{a.y} * b.z - double{a.z} * b.y,
            double{a.w} * b.y - double{a.x} * b.z + double{a.y} * b.w + double{a.z} * b.x,
            double{a.w} * b.z + double{a.x} * b.y - double{a.y} * b.x + double{a.z} * b.w,
            double{a.w} * b.w - double{a.x} * b.x - double{a.y} * b.y - double{a.z} * b.z};
}

/// The rotation of angle and axis, in double precision.
Exact exactAngleAxis(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // A quaternion holds half the angle, hence 360 rather than 180. Dividing the sine by the
    // length lets callers pass an axis of any length except 0.
    const double half = degrees * kPi / 360.0;
    const double s = std::sin(half) / length;
    return {x * s, y * s, z * s, std::cos(half)};
}

/// The same rotation, whatever the sign.
void expectRotation(const VyrnQuat& q, const Exact& e, double tolerance = 2e-6) {
    // A negative dot product means that q lies on the other side of the sphere, so the expected
    // values are flipped before they are compared.
    const double sign =
        double{q.x} * e.x + double{q.y} * e.y + double{q.z} * e.z + double{q.w} * e.w < 0 ? -1.0
                                                                                          : 1.0;
    EXPECT_NEAR(q.x, sign * e.x, tolerance);
    EXPECT_NEAR(q.y, sign * e.y, tolerance);
    EXPECT_NEAR(q.z, sign * e.z, tolerance);
    EXPECT_NEAR(q.w, sign * e.w, tolerance);
}

std::vector<float> parts(const VyrnQuat& q) {
    return {q.x, q.y, q.z, q.w};
}

class QuaternionTest : public testing::Test {
protected:
    // Returns the float rotation and hands back the angle and axis it came from, so that the
    // caller can build the exact counterpart. Angles lie between 0 and 360 degrees, and z between
    // 0.5 and 2.5, which keeps the axis away from zero.
    VyrnQuat randomRotation(double& angle, double& x, double& y, double& z) {
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        angle = 180.0 * unit(mRandom) + 180.0;
        x = unit(mRandom);
        y = unit(mRandom);
        z = unit(mRandom) + 1.5;
        VyrnQuat q;
        q.setAngleAxis(static_cast<float>(angle), static_cast<float>(x), static_cast<float>(y),
                       static_cast<float>(z));
        return q;
    }

    // The fixed seed repeats the same draws on each run, and each test gets a fixture of its own,
    // so the draws do not depend on test order.
    std::mt19937 mRandom{184};
};

TEST_F(QuaternionTest, AngleAxisProductsAndMatricesAgreeWithDoublePrecision) {
    for (int run = 0; run < 300; ++run) {
        double angle, x, y, z;
        const VyrnQuat a = randomRotation(angle, x, y, z);
        expectRotation(a, exactAngleAxis(angle, x, y, z));
        double angle2, x2, y2, z2;
        const VyrnQuat b = randomRotation(angle2, x2, y2, z2);

        VyrnQuat ab = a;
        // Multiplies in place with b on the right; the copy keeps a intact for the checks that
        // follow.
        ab.mul(b);
        expectRotation(ab, exactProduct(a, b));

        // Angles come back through acos, whose float argument near +-1 holds the angle to
        // about 1e-4 only.
        float angleAxis[4];
        a.getAngleAxis(angleAxis);
        VyrnQuat again;
        again.setAngleAxis(angleAxis[0], angleAxis[1], angleAxis[2], angleAxis[3]);
        expectRotation(again, {a.x, a.y, a.z, a.w}, 2e-4);

        float m[9];
        a.getOrientationMatrix(m);
        // Rotating (1, 2, 3) by the matrix and by q v q* must agree.
        const VyrnQuat v(1, 2, 3, 0);
        VyrnQuat conjugate;
        conjugate.conjugate(a);
        const Exact half = exactProduct(a, v);
        // The intermediate product goes back to float because exactProduct takes VyrnQuat, so some
        // rounding enters the reference as well.
        const Exact rotated = exactProduct({static_cast<float>(half.x), static_cast<float>(half.y),
                                            static_cast<float>(half.z), static_cast<float>(half.w)},
                                           conjugate);
        for (int row = 0; row < 3; ++row) {
            // The nine numbers are stored row by row and multiply a column vector. A transposed
            // matrix would turn the other way and fail here.
            const double byMatrix = m[3 * row] * 1.0 + m[3 * row + 1] * 2.0 + m[3 * row + 2] * 3.0;
            EXPECT_NEAR(byMatrix, (&rotated.x)[row], 2e-4);
        }
        VyrnQuat fromMatrix;
        fromMatrix.setOrientationMatrix(m);
        expectRotation(fromMatrix, {a.x, a.y, a.z, a.w}, 2e-4);
    }
}

TEST_F(QuaternionTest, MatricesNearAHalfTurnComeBack) {
    // Near 180 degrees w is close to 0: at 179 it is cos(89.5) = 0.0087, and past 180 it turns
    // negative. Recovering x, y and z by dividing by w would lose them, so the matrix has to be
    // read through its largest component.
    for (const float angle : {179.0f, 179.9f, 180.0f, 180.1f}) {
        // The quaternions only carry axes here; their w is not used. The last one has two equal
        // components, a tie for the largest.
        for (const auto& axis : {VyrnQuat(1, 0, 0, 0), VyrnQuat(0, 1, 0, 0), VyrnQuat(0, 0, 1, 0),
                                 VyrnQuat(1, 1, 0, 0)}) {
            VyrnQuat q;
            q.setAngleAxis(angle, axis.x, axis.y, axis.z);
            float m[9];
            q.getOrientationMatrix(m);
            VyrnQuat back;
            back.setOrientationMatrix(m);
            back.normalize();
            expectRotation(back, {q.x, q.y, q.z, q.w}, 5e-4);
        }
    }
}

TEST_F(QuaternionTest, NormalisingTheDegenerateCases) {
    // Exactly zero and nearly zero part ways: the first becomes four halves, which has length 1,
    // the second the identity. An ordinary input is divided by its length, here 5.
    const struct {
        VyrnQuat in;
        VyrnQuat out;
    } cases[] = {
        {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {{1e-4f, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 3, 4}, {0, 0, 0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        VyrnQuat q = c.in;
        q.normalize();
        EXPECT_THAT(parts(q), Pointwise(FloatNear(1e-7f), parts(c.out)));
    }

    VyrnQuat zeroAxis;
    zeroAxis.setAngleAxis(90, 0, 0, 0);
    // The zero axis is replaced by (0.5, 0.5, 0.5), so each part is 0.5 * sin(45) = 0.354.
    const float s = 0.5f * std::sin(static_cast<float>(kPi / 4));
    EXPECT_THAT(parts(zeroAxis),
                Pointwise(FloatNear(1e-6f), {s, s, s, std::cos(static_cast<float>(kPi / 4))}));

    VyrnQuat halfTurn;
    halfTurn.setAngleAxis(180, 0, 0, 2);
    EXPECT_THAT(parts(halfTurn), Pointwise(FloatNear(1e-6f), {0.f, 0.f, 1.f, 0.f}));

    float angleAxis[4];
    VyrnQuat().getAngleAxis(angleAxis);
    // The order is angle, x, y, z. A turn by 0 has no axis of its own, so z stands in for it.
    EXPECT_THAT(angleAxis, Pointwise(FloatNear(0), {0.f, 0.f, 0.f, 1.f}));

    // Rounding can carry w a hair beyond 1, where acos has no value.
    VyrnQuat beyond(1e-3f, 0, 0, 1.0000001f);
    beyond.getAngleAxis(angleAxis);
    EXPECT_EQ(angleAxis[0], 0.0f);
}

TEST_F(QuaternionTest, SlerpFollowsTheArc) {
    VyrnQuat from;
    VyrnQuat to;
    to.setAngleAxis(120, 0, 1, 0);
    for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        VyrnQuat q;
        q.slerp(t, from, to, false);
        // The angle grows evenly with t: a quarter of the way to 120 degrees is 30.
        expectRotation(q, exactAngleAxis(120.0 * t, 0, 1, 0));
    }

    VyrnQuat negated = to;
    negated.mul(-1.0f);
    VyrnQuat shorter;
    // The dot product of the two ends is -cos(60) = -0.5, so the last argument asks for the
    // shorter arc and slerp flips the sign of its second end. The midpoint is then 60 degrees.
    shorter.slerp(0.5f, from, negated, true);
    expectRotation(shorter, exactAngleAxis(60, 0, 1, 0));
    // The flip happens in the caller's object, so pass a copy if the original sign matters later.
    EXPECT_THAT(parts(negated), Pointwise(FloatNear(0), parts(to)))
        << "the caller's quaternion is negated";

    VyrnQuat same(0, 0, 0, 2);
    VyrnQuat equal = same;
    VyrnQuat linear;
    // Equal ends leave no arc to divide, and the result is brought to length 1 although both
    // inputs have length 2.
    linear.slerp(0.3f, same, equal, false);
    EXPECT_THAT(parts(linear), Pointwise(FloatNear(0), {0.f, 0.f, 0.f, 1.f}));

    // q and -q are one rotation; halfway between them is that rotation too.
    VyrnQuat opposite(0, 0, 0, -1);
    VyrnQuat half;
    half.slerp(0.5f, from, opposite, true);
    expectRotation(half, {0, 0, 0, 1});
}

TEST_F(QuaternionTest, BetweenARotationAndItsNegativeLiesThatRotation) {
    VyrnQuat q;
    q.setAngleAxis(70, 1, 2, 3);
    const Exact expected = exactAngleAxis(70, 1, 2, 3);
    for (const float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        // Made anew for each t, because slerp can write to its second end.
        VyrnQuat negated = q;
        negated.mul(-1.0f);
        VyrnQuat slerped;
        // Without the shorter arc the ends are a half circle apart: the sine that slerp divides by
        // is near 0, and a straight blend at 0.5 would cancel to zero.
        slerped.slerp(t, q, negated, false);
        expectRotation(slerped, expected);

        VyrnQuat squad;
        squad.squad(t, q, q, negated, negated);
        expectRotation(squad, expected);
    }
}

TEST_F(QuaternionTest, LogarithmAndExponentialAreInverse) {
    VyrnQuat q;
    q.setAngleAxis(100, 1, 2, 2);
    VyrnQuat logarithm;
    logarithm.log(q);
    // The logarithm is half the angle in radians times the unit axis. The axis (1, 2, 2) has
    // length 3, so x is 0.8727 / 3 = 0.2909.
    EXPECT_NEAR(logarithm.x, 50 * kPi / 180 / 3, 1e-6);
    EXPECT_EQ(logarithm.w, 0.0f);
    VyrnQuat back;
    back.exp(logarithm);
    expectRotation(back, {q.x, q.y, q.z, q.w});

    VyrnQuat identityLog;
    identityLog.log(VyrnQuat());
    EXPECT_THAT(parts(identityLog), Pointwise(FloatNear(0), {0.f, 0.f, 0.f, 0.f}));
    VyrnQuat identityExp;
    // The exponential reads only x, y and z; the 7 in w has no effect.
    identityExp.exp({0, 0, 0, 7});
    EXPECT_THAT(parts(identityExp), Pointwise(FloatNear(0), {0.f, 0.f, 0.f, 1.f}));

    VyrnQuat difference;
    difference.logDiff(q, q);
    EXPECT_THAT(parts(difference), Pointwise(FloatNear(1e-6f), {0.f, 0.f, 0.f, 0.f}));
}

TEST_F(QuaternionTest, RotationsBetweenDirections) {
    VyrnQuat q(9, 9, 9, 9);
    VyrnVec4 up;
    // A vector whose w is not 0 is a point, not a direction. The call is refused and q keeps its
    // nines.
    q.setRotation({1, 0, 0, 1}, {0, 1, 0, 0}, up);
    EXPECT_THAT(parts(q), Pointwise(FloatNear(0), {9.f, 9.f, 9.f, 9.f}));

    // The directions need not have length 1. The axis found is written to up, which is also an
    // input: left filled, it becomes the given axis of the next call, so cases that want a free
    // axis empty it first.
    q.setRotation({1, 0, 0, 0}, {0, 2, 0, 0}, up);
    expectRotation(q, exactAngleAxis(90, 0, 0, 1));
    EXPECT_FLOAT_EQ(up.z, 1.0f);

    q.setRotation({0, 3, 0, 0}, {0, 3, 0, 0}, up);
    expectRotation(q, {0, 0, 0, 1});

    up = {};
    // Opposite directions have a cross product of zero, so no axis follows from them. One
    // perpendicular to z must be picked, and the checks accept whichever it is.
    q.setRotation({0, 0, 1, 0}, {0, 0, -1, 0}, up);
    EXPECT_FLOAT_EQ(up.z, 0.0f);
    EXPECT_GT(up.x * up.x + up.y * up.y, 0.5f);
    float angleAxis[4];
    q.getAngleAxis(angleAxis);
    EXPECT_NEAR(angleAxis[0], 180.0f, 1e-3f);

    // About a given axis only the parts perpendicular to it count.
    up = {0, 0, 1, 0};
    // With the z parts removed, x turns to y by 90 degrees. Taken whole, the dot product is -25
    // and the angle far larger.
    q.setRotation({1, 0, 5, 0}, {0, 1, -5, 0}, up);
    expectRotation(q, exactAngleAxis(90, 0, 0, 1));

    up = {};
    q.setRotation({0, 0, 0, 0}, {1, 0, 0, 0}, up);
    expectRotation(q, {0, 0, 0, 1});
}

TEST_F(QuaternionTest, EulerAnglesOfASimpleRotation) {
    VyrnQuat q;
    q.setAngleAxis(30, 0, 0, 1);
    float ax = 0, ay = 0, az = 0;
    ASSERT_TRUE(q.getEulerAngles(ax, ay, az));
    EXPECT_NEAR(ax, 0, 1e-3);
    EXPECT_NEAR(ay, 0, 1e-3);
    EXPECT_NEAR(az, 30, 1e-3);
}

} // namespace
