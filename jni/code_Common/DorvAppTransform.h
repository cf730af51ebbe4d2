#pragma once

#include "Math/VyrnQuat.h"
#include "Player/dorv_MathVector3D.h"

/// Turns an arbitrary rotation of the globe into one that keeps its north axis upright on screen
/// and its tilt within ANGLE_X_LIMIT, and records the resulting spin and tilt in DorvAppState.
///
/// Vectors are taken from the centre of the rotation node, in world coordinates.
class DorvAppTransform {
public:
    static constexpr float ANGLE_X_LIMIT = 60.0f;
    static const dorv_MathVector3D ms_axisX;

    DorvAppTransform();

    /// Q becomes q x Q.
    void AccumulateRotations(const VyrnQuat& q);
    /// Degrees between the vector's projection on the screen plane and the initial north.
    float CalcRotationZ(const dorv_MathVector3D& v) const;

    /// The corrected rotation, in Q, of q applied to a globe whose north and front point along
    /// `north` and `front`.
    DorvAppTransform& CalcRotationXY(const VyrnQuat& q, const dorv_MathVector3D& north,
                                     const dorv_MathVector3D& front);
    DorvAppTransform& CalcRotationXY(const dorv_MathVector3D& axis, float angle,
                                     const dorv_MathVector3D& north,
                                     const dorv_MathVector3D& front);

    /// Always (0, 1, 0): the globe's north is drawn upright.
    void SetInitialNorthVector(const dorv_MathVector3D&) { mInitialNorth = {0.0f, 1.0f, 0.0f}; }
    void SetInitialFrontVector(const dorv_MathVector3D& front) { mInitialFront = front; }
    const dorv_MathVector3D& GetInitialNorthVector() const { return mInitialNorth; }
    const dorv_MathVector3D& GetInitialFrontVector() const { return mInitialFront; }

    const VyrnQuat& GetRotation() const { return mQ; }
    /// Angle in degrees, then the unit axis.
    void GetAngleAxis(float* out) const { mQ.getAngleAxis(out); }

    static VyrnQuat Rotation(float degrees, const dorv_MathVector3D& axis);

private:
    dorv_MathVector3D Apply(const dorv_MathVector3D& v) const;
    /// Turns the north vector's projection back onto the y axis.
    void RemoveRoll(const dorv_MathVector3D& north);

    VyrnQuat mQ;
    float mM[9];
    dorv_MathVector3D mInitialNorth{0.0f, 1.0f, 0.0f};
    dorv_MathVector3D mInitialFront;
};
