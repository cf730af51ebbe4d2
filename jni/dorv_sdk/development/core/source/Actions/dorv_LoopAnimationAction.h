#pragma once

#include "Actions/dorv_BaseAnimationAction.h"
#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_Pool.h"
#include "Actions/dorv_SceneShare.h"

/// By clip name, the motion of the action that last set the clip playing.
using dorv_LoopAnimationInterPool = dorv_Pool<vexo_String, dorv_IInterpolator>;

/// Sets a clip moving with no goal, or stops such a motion where it has got to. The scene handles
/// input meanwhile, whatever "on_interrupt" says.
class dorv_LoopAnimationAction
    : public dorv_ConcreteAction<dorv_LoopAnimationAction, dorv_BaseAnimationAction> {
public:
    static constexpr const char* kType = "loop_animation";

    dorv_LoopAnimationAction() = default;
    dorv_LoopAnimationAction(const dorv_LoopAnimationAction&) = default;
    dorv_LoopAnimationAction& operator=(const dorv_LoopAnimationAction&) = default;
    ~dorv_LoopAnimationAction() override { LeavePool(); }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    dorv_Result Start() override;
    void ReleaseResources() override;

protected:
    dorv_ClipTime InitInterpolator(dorv_IInterpolator& interpolator,
                                   const dorv_AnimationState& state) const override;
    bool TakeStep(vexo_time_t now) override;

private:
    enum EOperation { kPlay = 0, kStop = 1 };

    void StopPlayingMotion(dorv_LoopAnimationInterPool& pool) const;
    void LeavePool();

    EOperation mOperation = kPlay;
    dorv_SceneShare<dorv_LoopAnimationInterPool> mPool;
};
