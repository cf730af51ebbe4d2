/*
 * Keeps a clip moving until something stops it, through a pool keyed by clip name. A playing
 * action enters its interpolator there; a stopping action takes it out and stops it, and the
 * player notices this at its next step. The pool refers to interpolators of other actions, so each
 * action withdraws its own on release and destruction.
 */
#include "Actions/dorv_LoopAnimationAction.h"

#include "Algorithms/dorv_ImmediateInterpolator.h"
#include "Core/VyrnNumeric.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_LoopAnimationAction::Deserialize(vexo_IxNode* node) {
    const dorv_Result result = dorv_BaseAnimationAction::Deserialize(node);
    const vexo_String operation = node->GetAttribute("operation");
    if (operation == "play") {
        mOperation = kPlay;
        return dorv_Failed(result) ? result : DeserializeInterpolators(node, kType);
    }
    if (operation == "stop") {
        mOperation = kStop;
        // Its own run moves nothing.
        SetInterpolator(dorv_InterpolatorFactory::New<dorv_ImmediateInterpolator>());
        return result;
    }
    return dorv_FailAttributeNotValid("operation", kType);
}

void dorv_LoopAnimationAction::Init() {
    mPool.Take();
    SetSceneState(dorv_SceneStateManager::kResponsive);
    dorv_BaseAnimationAction::Init();
}

dorv_Result dorv_LoopAnimationAction::Start() {
    VEXO_TRACE(kTraceClipAction);
    if (dorv_LoopAnimationInterPool* pool = mPool.Get()) {
        if (mOperation == kPlay) {
            pool->SetData(GetClipFileName(), GetActiveInterpolator());
        } else {
            StopPlayingMotion(*pool);
        }
    }
    return dorv_BaseAnimationAction::Start();
}

void dorv_LoopAnimationAction::ReleaseResources() {
    LeavePool();
    dorv_BaseAnimationAction::ReleaseResources();
}

// There is no goal to aim at: the distance is what the interpolator makes of the clip's present
// speed, limited to what a clip time can hold.
dorv_ClipTime dorv_LoopAnimationAction::InitInterpolator(dorv_IInterpolator& interpolator,
                                                         const dorv_AnimationState& state) const {
    interpolator.InitByVelocity(state.GetSpeed());
    interpolator.StartInterpolation(GetTickTime());
    return saturate(interpolator.GetDistance());
}

bool dorv_LoopAnimationAction::TakeStep(vexo_time_t now) {
    if (mOperation == kPlay && GetActiveInterpolator()->IsMotionStopped_t(now)) {
        // The motion was stopped short of its planned end. Putting both positions where the clip
        // now stands leaves the base step no distance to cover.
        SetCurrentPosition(GetState()->GetPosition());
        SetStopPosition(GetState()->GetPosition());
    }
    return dorv_BaseAnimationAction::TakeStep(now);
}

void dorv_LoopAnimationAction::StopPlayingMotion(dorv_LoopAnimationInterPool& pool) const {
    if (dorv_IInterpolator* playing = pool.GetData(GetClipFileName())) {
        pool.RemoveData(GetClipFileName());
        const vexo_time_t now = GetTickTime();
        // The distance covered so far becomes the final one, so the clip halts where it is instead
        // of jumping.
        playing->StopInterpolation(now, playing->GetDistance_t(now));
    }
}

void dorv_LoopAnimationAction::LeavePool() {
    if (dorv_LoopAnimationInterPool* pool = mPool.Get()) {
        // The interpolator goes along with the name because another action may have taken over the
        // clip's entry since.
        pool->Withdraw(GetClipFileName(), GetActiveInterpolator());
    }
}
