/*
 * Corrects a globe rotation in steps that share mQ and its matrix mM: turn the north vector
 * upright, hold its tilt to the limit, then measure the spin that is left. Each correction goes
 * through AccumulateRotations, which refreshes mM at once because the next step reads it through
 * Apply. The initial front vector has to be set before CalcRotationXY, as the spin is measured
 * from it.
 */
#include "DorvAppTransform.h"

#include <cmath>

#include "DorvAppState.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265;
constexpr float kDegreesPerRadianF = 180.0f / 3.1415927f;

// Gives 0 to 180 without a sign, so the caller has to take the direction from a component of the
// vectors.
float AngleDegrees(const dorv_MathVector3D& a, const dorv_MathVector3D& b) {
    return std::acos(a.GetCosAngle(b)) * kDegreesPerRadianF;
}

} // namespace

const dorv_MathVector3D DorvAppTransform::ms_axisX{1.0f, 0.0f, 0.0f};

DorvAppTransform::DorvAppTransform() {
    mQ.getOrientationMatrix(mM);
}

VyrnQuat DorvAppTransform::Rotation(float degrees, const dorv_MathVector3D& axis) {
    VyrnQuat q;
    q.setAngleAxis(degrees, axis.x, axis.y, axis.z);
    return q;
}

void DorvAppTransform::AccumulateRotations(const VyrnQuat& q) {
    VyrnQuat product = q;
    product.mul(mQ);
    mQ = product;
    mQ.getOrientationMatrix(mM);
}

dorv_MathVector3D DorvAppTransform::Apply(const dorv_MathVector3D& v) const {
    return {mM[0] * v.x + mM[1] * v.y + mM[2] * v.z, mM[3] * v.x + mM[4] * v.y + mM[5] * v.z,
            mM[6] * v.x + mM[7] * v.y + mM[8] * v.z};
}

float DorvAppTransform::CalcRotationZ(const dorv_MathVector3D& v) const {
    const dorv_MathVector3D projection{v.x, v.y, 0.0f};
    return static_cast<float>(std::acos(projection.GetCosAngle(mInitialNorth)) * kDegreesPerRadian);
}

void DorvAppTransform::RemoveRoll(const dorv_MathVector3D& north) {
    const dorv_MathVector3D v = Apply(north);
    // The angle has no sign, so the x part picks the direction: a north at (1, 0, 0) turns 90
    // degrees about +z onto (0, 1, 0), one at (-1, 0, 0) turns 90 degrees about -z.
    const float z = CalcRotationZ(v);
    // A north vector without an x part has no side to turn from: the z axis stands in.
    const float side = ms_axisX.Dot(v);
    AccumulateRotations(Rotation(z, {0.0f, 0.0f, side != 0.0f ? side : 1.0f}));
}

DorvAppTransform& DorvAppTransform::CalcRotationXY(const VyrnQuat& q,
                                                   const dorv_MathVector3D& north,
                                                   const dorv_MathVector3D& front) {
    mQ = q;
    mQ.getOrientationMatrix(mM);
    RemoveRoll(north);

    dorv_MathVector3D v = Apply(north);
    float h = AngleDegrees(v, mInitialNorth);
    if (v.z < mInitialNorth.z) {
        h = -h;
    }
    float tilt = h;
    if (std::fabs(h) > ANGLE_X_LIMIT) {
        tilt = h > 0.0f ? ANGLE_X_LIMIT : -ANGLE_X_LIMIT;
        // With h at 75, tilt is 60 and the correction is -15 degrees about x; with h at -75 it is
        // +15.
        const float correction = tilt - h;
        if (correction != 0.0f) {
            AccumulateRotations(Rotation(correction, ms_axisX));
        }
        RemoveRoll(north);
    }

    // g is the front vector of a globe that was tilted but not spun, so the angle between g and w
    // is the spin alone.
    const dorv_MathVector3D w = Apply(front);
    float tiltMatrix[9];
    Rotation(tilt, ms_axisX).getOrientationMatrix(tiltMatrix);
    const dorv_MathVector3D& f0 = mInitialFront;
    const dorv_MathVector3D g{tiltMatrix[0] * f0.x + tiltMatrix[1] * f0.y + tiltMatrix[2] * f0.z,
                              tiltMatrix[3] * f0.x + tiltMatrix[4] * f0.y + tiltMatrix[5] * f0.z,
                              tiltMatrix[6] * f0.x + tiltMatrix[7] * f0.y + tiltMatrix[8] * f0.z};
    float spin = AngleDegrees(w, g);
    if (g.x > w.x) {
        spin = -spin;
    }

    DorvAppState* state = DorvAppState::Instance();
    state->SetLongitudeAngle(tilt);
    state->SetLatitudeAngle(spin);

    mQ.normalize();
    return *this;
}

DorvAppTransform& DorvAppTransform::CalcRotationXY(const dorv_MathVector3D& axis, float angle,
                                                   const dorv_MathVector3D& north,
                                                   const dorv_MathVector3D& front) {
    return CalcRotationXY(Rotation(angle, axis), north, front);
}
