#include "Actions/dorv_SetAnimationAction.h"

#include <algorithm>

#include "Player/dorv_Xml.h"

dorv_ClipTime dorv_SetAnimationAction::SetPosition_frame(long frame) {
    mTarget = dorv_FramesToMs(std::max(frame, 0L));
    return mTarget;
}

dorv_Result dorv_SetAnimationAction::Deserialize(vexo_IxNode* node) {
    const dorv_Result baseResult = dorv_BaseAnimationAction::Deserialize(node);
    int frame = 0;
    const dorv_Result result = dorv_ReadRequired(node, "position", "action", kType, frame);
    SetPosition_frame(frame);
    return dorv_Failed(result) ? result : baseResult;
}

dorv_ClipTime dorv_SetAnimationAction::InitInterpolator(dorv_IInterpolator& interpolator,
                                                        const dorv_AnimationState& state) const {
    return StartMotion(interpolator, mTarget - state.GetPosition());
}
