#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_TickedContinuousAction.h"
#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Player/dorv_MathVector3D.h"

class VyrnTransformable;

/// Turns one object of the model by a motion law, in degrees.
///
/// The axis, the initial speed and the total angle are the current event's, where it has them. Else
/// the axis is the scene file's or the one that the object last turned about, the speed is the one
/// that it last turned with, and the angle is whatever the motion covers.
class dorv_RotationAction
    : public dorv_ConcreteAction<dorv_RotationAction, dorv_TickedContinuousAction> {
public:
    static constexpr const char* kType = "rotation";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    bool DryRun() const override { return mInterpolator && mObject; }
    /// dorv_ERROR without an object, a motion law or an axis.
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Both leave the object where it has got to.
    void Abort() override;
    void Finish() override { Abort(); }
    bool IsFinished() const override { return !IsRegisteredForTick(); }
    void ReleaseResources() override;

private:
    struct Run {
        dorv_MathVector3D axis;
        float angle = 0;
        dorv_TransformationState* state = nullptr;
    };

    dorv_MathVector3D ChooseAxis(const dorv_Event& event,
                                 const dorv_TransformationState& state) const;
    dorv_RotationEventData MakeRecord(float angle) const;

    int mGeometryId = -1;
    dorv_MathVector3D mPivot;
    dorv_OwnedInterpolator mInterpolator;
    /// Found by Init, and kept by a copy; null after a release.
    VyrnTransformable* mObject = nullptr;
    dorv_Transient<Run> mRun;
};
