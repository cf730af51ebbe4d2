#pragma once

#include "Player/dorv_MathVector3D.h"
#include "vexo_Types.h"

/// The axis and speed with which one object was last turned, so that a rotation can carry on from
/// a drag or from the rotation before it.
class dorv_TransformationState {
public:
    enum EType { kRotation = 0 };

    void SetGeometryId(int id) { mGeometryId = id; }
    int GetGeometryId() const { return mGeometryId; }

    /// Forgets the motion, but not the geometry id.
    void Zero();
    /// Records a step of `angle` degrees. The speed is 0 until two steps lie apart in time.
    void SetRotation(vexo_time_t now, float angle, const dorv_MathVector3D& axis);
    const dorv_MathVector3D& GetRotationPivot() const { return mAxis; }
    /// Degrees per millisecond.
    float GetSpeed(EType type) const { return type == kRotation ? mSpeed : 0.0f; }

private:
    dorv_MathVector3D mAxis;
    int mGeometryId = -1;
    float mSpeed = 0.0f;
    vexo_time_t mLastStepTime = 0;
    vexo_time_t mPreviousStepTime = 0;
};
