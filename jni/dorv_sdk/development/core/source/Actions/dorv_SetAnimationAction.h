#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_ImmediateAnimationAction.h"

/// Puts a clip at a fixed frame.
class dorv_SetAnimationAction
    : public dorv_ConcreteAction<dorv_SetAnimationAction, dorv_ImmediateAnimationAction> {
public:
    static constexpr const char* kType = "set_animation";

    /// Returns the position in milliseconds. A negative frame counts as 0.
    dorv_ClipTime SetPosition_frame(long frame);

    dorv_Result Deserialize(vexo_IxNode* node) override;

protected:
    dorv_ClipTime InitInterpolator(dorv_IInterpolator& interpolator,
                                   const dorv_AnimationState& state) const override;

private:
    dorv_ClipTime mTarget = 0;
};
