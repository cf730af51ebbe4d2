/*
 * Runs a clip along an interpolator's motion law. Start plans the motion, records the run in mRun
 * and takes the first step through Tick; TakeStep turns the law's progress into whole clip
 * milliseconds, optionally asks the item container, and moves the clip state and the player
 * together. Abort, Finish, Interrupt and a refused step end in StopAt, which places the clip and
 * lets SetFinished report the end. A non-null mRun.state marks a run in progress, so code that
 * uses the state must come before SetFinished clears it.
 */
#include "Actions/dorv_BaseAnimationAction.h"

#include <algorithm>
#include <cmath>

#include "Actions/dorv_AnimationPlayer.h"
#include "Content/dorv_ItemContainer.h"
#include "Core/VyrnNumeric.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

namespace {

/// How far a motion has got in the first millisecond in which it moves; 0 if that is not soon.
dorv_ClipTime findFirstStep(const dorv_IInterpolator& interpolator, vexo_time_t start) {
    constexpr vexo_time_t kLongestWait = 1000;
    double distance = 0;
    // Slow laws may cover nothing in the first milliseconds, so the search goes on until the
    // distance is not 0, for at most 1000 evaluations.
    for (vexo_time_t elapsed = 1; distance == 0 && elapsed <= kLongestWait; ++elapsed) {
        distance = interpolator.GetDistance_t(start + elapsed);
    }
    return dorv_ToWholeDistance(distance);
}

int32_t narrow(dorv_ClipTime time) {
    // Clamping keeps the sign of a distance too long for 32 bits, where a plain cast could turn a
    // long forward run into a backward one.
    return static_cast<int32_t>(std::clamp<dorv_ClipTime>(time, INT32_MIN, INT32_MAX));
}

} // namespace

dorv_ClipTime dorv_ToWholeDistance(double distance) {
    // A distance of 0.3 becomes 1 and -0.3 becomes -1, so a short motion keeps its direction
    // instead of vanishing; exactly 0 stays 0.
    const bool tiny = distance != 0 && std::abs(distance) < 1;
    return saturate(tiny ? std::copysign(1.0, distance) : distance);
}

dorv_Result dorv_BaseAnimationAction::Deserialize(vexo_IxNode* node) {
    constexpr const char* kTypeInErrors = "animation";
    DeserializeEventFlags(node);
    SetIsResetStateOnFinish(dorv_ReadFlag(node, "toReset"));
    SetCyclic(node->GetIntAttribute("cyclic") != 0);
    SetIsToRefreshContent(node->GetIntAttribute("refresh_content") != 0);
    const dorv_Result result =
        dorv_ReadRequired(node, "name", "action", kTypeInErrors, mClipFileName);
    return dorv_Failed(result) ? result : DeserializeOnInterrupt(node, kTypeInErrors);
}

void dorv_BaseAnimationAction::Init() {
    dorv_TickedContinuousAction::Init();
    const dorv_Scene* scene = GetScene();
    mModel.player = scene ? scene->GetSceneModel()->GetPlayer() : nullptr;
    if (mModel.player) {
        // The result is not kept: a clip that failed to load shows up as a null state in DryRun,
        // and Start asks again and returns the error.
        mModel.player->GetStateEx(mClipFileName);
    }
}

bool dorv_BaseAnimationAction::DryRun() const {
    const dorv_AnimationState* state = GetPlayer() ? GetPlayer()->GetState(mClipFileName) : nullptr;
    if (!state || state->IsPlaying() || !GetActiveInterpolator()) {
        return false;
    }
    if (!mRefreshContent) {
        return true;
    }
    // The trial runs on a clone because InitInterpolator starts the motion it is given, which
    // would disturb the active interpolator.
    const dorv_OwnedInterpolator trial(GetActiveInterpolator()->Clone());
    if (!trial) {
        return false;
    }
    InitInterpolator(*trial.Get(), *state);
    // A motion known to cover nothing needs no content, so the container is not asked.
    if (trial->IsDistanceAndTimeKnown() && trial->GetDistance() == 0) {
        return true;
    }
    return IsContentChangeable(*state, findFirstStep(*trial.Get(), GetTickTime()), mCyclic);
}

dorv_Result dorv_BaseAnimationAction::Start() {
    VEXO_TRACE_ARGS(kTraceClipAction, "(%s)", mClipFileName.c_str());
    Abort();
    // Abort may leave the old run stopping until a later tick. Finishing it here sends its end
    // event before the new run overwrites mRun.
    SetFinished();
    if (!GetPlayer() || !GetActiveInterpolator()) {
        return dorv_ERROR;
    }

    dorv_Result result = dorv_OK;
    dorv_AnimationState* state = GetPlayer()->GetStateEx(mClipFileName, result);
    if (!state || state->IsPlaying()) {
        return result;
    }
    result = GetPlayer()->OnAnimationStarted(mClipFileName, mRelative);
    if (dorv_Failed(result)) {
        return result;
    }
    // The motion is planned before BeginRun executes, and both read the same clip position, so the
    // stop position is exactly the start plus the planned distance.
    BeginRun(*state, InitInterpolator(*GetActiveInterpolator(), *state));

    dorv_ClipEventData record = MakeRecord();
    SendPreEvent(kFlowClipStarted, &record);
    // A delta of 0 marks this as the first step, whose refusal by the content does not end the
    // run. If the host ended the run during the event above, Tick returns at once.
    return Tick(GetTickTime(), 0);
}

dorv_Result dorv_BaseAnimationAction::Tick(vexo_time_t now, vexo_time_t delta) {
    VEXO_TRACE(kTraceClipAction);
    if (IsFinished()) {
        return dorv_OK;
    }
    UpdateGLChangesObserver();
    if (!TakeStep(now) && delta != 0 && !mRun.stopping) {
        return OnNoDataDuringTick(now, delta);
    }
    // A stopping run comes here on each tick until StopAt finds that its final position is old
    // enough to finish.
    if (mRun.stopping || GetActiveInterpolator()->IsMotionStopped_t(now)) {
        Finish();
    }
    return dorv_OK;
}

void dorv_BaseAnimationAction::Abort() {
    StopAt(mRun.startPosition);
}

void dorv_BaseAnimationAction::Finish() {
    StopAt(mResetOnFinish ? mRun.startPosition : mRun.stopPosition);
}

void dorv_BaseAnimationAction::Interrupt() {
    if (GetOnInterruptAction() == kInterruptStop) {
        StopAt(mRun.currentPosition);
    } else {
        dorv_ContinuousAction::Interrupt();
    }
}

void dorv_BaseAnimationAction::ReleaseResources() {
    // No later tick is awaited here, so the run is finished by force. The model goes last, because
    // SetFinished still needs the player.
    StopAt(mRun.currentPosition);
    SetFinished();
    mModel.Reset();
}

dorv_Result dorv_BaseAnimationAction::OnNoDataDuringTick(vexo_time_t, vexo_time_t) {
    SetStopPosition(mRun.currentPosition);
    Finish();
    return dorv_OK;
}

bool dorv_BaseAnimationAction::IsContentChangeable(const dorv_AnimationState& state,
                                                   dorv_ClipTime delta, bool cyclic) const {
    const dorv_ItemContainer* items = Find(dorv_DATA_ITEM_CONTAINER);
    return items && items->IsContentChangeable(state.GetClipFileName(), narrow(state.GetPosition()),
                                               narrow(state.GetDuration()), narrow(delta), cyclic);
}

bool dorv_BaseAnimationAction::AutoUpdate(const dorv_AnimationState& state, dorv_ClipTime delta,
                                          bool cyclic) {
    dorv_ItemContainer* items = Find(dorv_DATA_ITEM_CONTAINER);
    return items && items->AutoUpdate(state.GetClipFileName(), narrow(state.GetPosition()),
                                      narrow(state.GetDuration()), narrow(delta), cyclic);
}

bool dorv_BaseAnimationAction::TakeStep(vexo_time_t now) {
    const dorv_IInterpolator& interpolator = *GetActiveInterpolator();
    vexo_time_t time = now;
    // Once the law has ended, the step is whatever remains to the stop position, so rounding in
    // earlier steps cannot leave the clip short.
    dorv_ClipTime step = mRun.stopPosition - mRun.currentPosition;
    if (interpolator.IsMotionStopped_t(now)) {
        // The last move is stamped with the moment the law ended, not the tick that noticed it.
        // For a start at 1000 and a law of 500 ms, a tick at 1506 gives 1500, which keeps the
        // measured speed right.
        time = mRun.startTickTime + saturate<uint32_t>(interpolator.GetTime());
        mRun.carry = 0;
    } else {
        const double distance = interpolator.GetDistance_t(now) -
                                interpolator.GetDistance_t(mRun.previousTickTime) + mRun.carry;
        step = saturate(distance);
        // Only whole milliseconds are applied and the rest waits. If the law covers 2.6 per tick,
        // the first step is 2 with 0.6 carried, and the next is 3 with 0.2 carried.
        mRun.carry = distance - std::trunc(distance);
    }

    if (mRefreshContent) {
        if (!IsContentChangeable(*mRun.state, step, mCyclic)) {
            return false;
        }
        AutoUpdate(*mRun.state, step, mCyclic);
    }
    // While stopping, the content may still be updated, but the clip must stay at its final
    // position.
    if (!mRun.stopping) {
        ChangePosition(std::max(mRun.previousTickTime, time), step, mCyclic);
        mRun.previousTickTime = now;
    }
    return true;
}

void dorv_BaseAnimationAction::ChangePosition(vexo_time_t time, dorv_ClipTime delta, bool cyclic) {
    // The run's own position is neither wrapped nor clamped, so the distance left stays correct
    // over several laps.
    mRun.currentPosition += delta;
    mRun.state->ChangePosition(time, delta, cyclic);
    ShowPosition(time);
}

void dorv_BaseAnimationAction::SetPosition(vexo_time_t time, dorv_ClipTime position) {
    mRun.state->SetPosition(time, position);
    ShowPosition(time);
}

dorv_ClipTime dorv_BaseAnimationAction::StartMotion(dorv_IInterpolator& interpolator,
                                                    dorv_ClipTime distance) const {
    interpolator.SetAccurateDistance(static_cast<float>(distance));
    interpolator.StartInterpolation(GetTickTime());
    return distance;
}

vexo_time_t dorv_BaseAnimationAction::GetTickTime() const {
    const dorv_Scene* scene = GetScene();
    return scene ? scene->GetCurrentTickTime() : 0;
}

void dorv_BaseAnimationAction::BeginRun(dorv_AnimationState& state, dorv_ClipTime distance) {
    mRun.Reset();
    mRun.state = &state;
    mRun.startPosition = state.GetPosition();
    mRun.currentPosition = mRun.startPosition;
    mRun.stopPosition = mRun.startPosition + distance;
    mRun.startTickTime = GetTickTime();
    // A fresh Run counts as stopping, so this must be cleared or the clip would never move.
    mRun.stopping = false;
    state.SetSpeedCalculation(true);
    Register();
}

void dorv_BaseAnimationAction::StopAt(dorv_ClipTime position) {
    if (IsFinished()) {
        return;
    }
    // Only the first stop request picks the final position; later calls just check whether the run
    // may finish.
    if (!mRun.stopping) {
        SetStopPosition(position);
        SetLastPositionBeforeFinished();
    }
    // A position set at tick time 1506 is held through that tick, and the run finishes at the
    // first later one, say 1522.
    if (!IsFinishHeldBack() || mRun.lastPositionChange < GetTickTime()) {
        SetFinished();
    }
}

void dorv_BaseAnimationAction::SetLastPositionBeforeFinished() {
    const vexo_time_t now = GetTickTime();
    // The jump to the final position must not count as speed for the next run.
    mRun.state->SetSpeedCalculation(false);
    SetPosition(now, GetLastPositionBeforeFinish(mRun.stopPosition));
    dorv_IInterpolator& interpolator = *GetActiveInterpolator();
    interpolator.StopInterpolation(now, interpolator.GetDistance_t(now));
    mRun.stopping = true;
}

void dorv_BaseAnimationAction::SetFinished() {
    if (IsFinished()) {
        return;
    }
    // The record reads the state, so it is made before the state is cleared. The event goes last,
    // when the action already counts as finished and the host may start it again.
    dorv_ClipEventData record = MakeRecord();
    mRun.state = nullptr;
    Unregister();
    GetPlayer()->OnAnimationFinished(mClipFileName);
    SendPostEvent(kFlowClipFinished, &record);
}

void dorv_BaseAnimationAction::ShowPosition(vexo_time_t time) {
    mRun.lastPositionChange = time;
    GetPlayer()->SetAnimationPosition(mClipFileName, mRun.state->GetPosition(), mRelative);
}

dorv_ClipEventData dorv_BaseAnimationAction::MakeRecord() const {
    // The last value is the distance between the start and the chosen stop: 0 after an abort, and
    // the part covered after an interrupt that stops in place.
    return {mClipFileName.c_str(), narrow(mRun.state->GetDuration()),
            narrow(mRun.state->GetPosition()), narrow(mRun.stopPosition - mRun.startPosition)};
}
