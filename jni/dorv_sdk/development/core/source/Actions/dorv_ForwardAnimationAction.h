#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_ImmediateAnimationAction.h"

/// Moves a clip in proportion to the current drag, and finishes within its Start.
class dorv_ForwardAnimationAction
    : public dorv_ConcreteAction<dorv_ForwardAnimationAction, dorv_ImmediateAnimationAction> {
public:
    static constexpr const char* kType = "forward_animation";

    /// Clip milliseconds for a drag across the display's whole width and its whole height.
    void SetDuration(long x, long y) { mDuration = {x, y}; }

    dorv_Result Deserialize(vexo_IxNode* node) override;

protected:
    dorv_ClipTime InitInterpolator(dorv_IInterpolator& interpolator,
                                   const dorv_AnimationState& state) const override;
    bool IsFinishHeldBack() const override { return false; }

private:
    /// A drag along one axis keeps its sign; any other counts by its length.
    dorv_ClipTime CalculateDuration() const;

    vexo_Point2d<long> mDuration;
};
