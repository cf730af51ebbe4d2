#pragma once

#include "Actions/dorv_Anchors.h"
#include "Actions/dorv_BaseAnimationAction.h"
#include "Actions/dorv_ConcreteAction.h"

/// Carries a clip to an anchor, starting with the speed at which the clip last moved. Where the
/// content cannot follow, the run ends at the last anchor that has some, and the no-data action is
/// started.
class dorv_PlayAnimationAction
    : public dorv_ConcreteAction<dorv_PlayAnimationAction, dorv_BaseAnimationAction> {
public:
    enum EDirection {
        kForward = 0,
        kBackward = 1,
        /// On an anchor, backward.
        kNearestAnchor = 2,
        /// The way the clip last moved; backward if it has not.
        kPrevious = 3,
    };

    static constexpr const char* kType = "animation";

    /// How many anchors a run passes. With 0 it ends on the one nearest to where the motion law
    /// would take it.
    long GetAnchorsStep() const { return mAnchorsStep; }
    void SetAnchorsStep(long step) { mAnchorsStep = step; }
    EDirection GetDirection() const { return mDirection; }
    void SetDirection(EDirection direction) { mDirection = direction; }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    void ReleaseResources() override;

protected:
    dorv_ClipTime InitInterpolator(dorv_IInterpolator& interpolator,
                                   const dorv_AnimationState& state) const override;
    dorv_ClipTime GetLastPositionBeforeFinish(dorv_ClipTime position) const override;
    dorv_Result OnNoDataDuringTick(vexo_time_t now, vexo_time_t delta) override;

private:
    dorv_Result DeserializeDirection(const vexo_IxNode* node);
    dorv_Result DeserializeAnchorsList(const vexo_IxNode* node);
    dorv_Result DeserializeNoDataAction(const vexo_IxNode* node);

    dorv_Anchors::Place GetPlace(const dorv_AnimationState& state) const;
    int ChooseSign(const dorv_AnimationState& state) const;
    dorv_ClipTime GetDistanceWithData(int sign) const;
    void StartNoDataAnimation();

    dorv_Anchors mAnchors;
    long mAnchorsStep = 0;
    EDirection mDirection = kPrevious;
    bool mStayOnAnchor = false;
    dorv_OwnedAction mNoDataAction;
    bool mNoDataPending = false;
};
