/*
 * Moves a clip from where it stands to an anchor, in a direction given by the settings or by the
 * clip's present speed. InitInterpolator chooses sign and distance. If content is lacking during a
 * tick, OnNoDataDuringTick shortens the motion to the last anchor it can reach with data, and the
 * optional no-data action starts once the run has ended. mNoDataPending carries this from the
 * first refusal to the end.
 */
#include "Actions/dorv_PlayAnimationAction.h"

#include <cmath>
#include <cstdlib>

#include "Player/dorv_Errors.h"
#include "Player/dorv_Xml.h"
#include "vexo_StackTrace.h"
#include "vexo_TextUtils.h"
#include "vexo_XmlCursor.h"

dorv_Result dorv_PlayAnimationAction::Deserialize(vexo_IxNode* node) {
    SetAnchorsStep(node->GetIntAttribute("step"));
    mStayOnAnchor = node->GetIntAttribute("stay_on_anchor") != 0;

    dorv_Result result = dorv_BaseAnimationAction::Deserialize(node);
    if (dorv_Succeeded(result)) {
        // Each part is read only if those before it succeeded, so the first error is the one
        // returned.
        result = DeserializeDirection(node);
    }
    if (dorv_Succeeded(result)) {
        result = DeserializeAnchorsList(node);
    }
    if (dorv_Succeeded(result)) {
        result = DeserializeInterpolators(node, kType);
    }
    return dorv_Succeeded(result) ? DeserializeNoDataAction(node) : result;
}

void dorv_PlayAnimationAction::Init() {
    if (mNoDataAction) {
        mNoDataAction->Init();
    }
    dorv_BaseAnimationAction::Init();
}

dorv_Result dorv_PlayAnimationAction::Start() {
    VEXO_TRACE(kTraceClipAction);
    if (dorv_IInterpolator* interpolator = GetActiveInterpolator()) {
        interpolator->SetAccurateDistance(0);
    }
    if (mNoDataAction) {
        // A no-data action left over from the previous run is cut off before the new motion
        // begins.
        mNoDataAction->Abort();
    }
    mNoDataPending = false;
    return dorv_BaseAnimationAction::Start();
}

dorv_Result dorv_PlayAnimationAction::Tick(vexo_time_t now, vexo_time_t delta) {
    const dorv_Result result = dorv_BaseAnimationAction::Tick(now, delta);
    if (IsFinished() && mNoDataPending) {
        // Ticks can nest, as OnNoDataDuringTick calls Tick itself. Clearing the flag before the
        // start keeps the outer call from starting the action a second time.
        mNoDataPending = false;
        StartNoDataAnimation();
    }
    return result;
}

void dorv_PlayAnimationAction::ReleaseResources() {
    // Cleared before the base lets go, so that the end of this run cannot set off the no-data
    // action.
    mNoDataPending = false;
    dorv_BaseAnimationAction::ReleaseResources();
    if (mNoDataAction) {
        mNoDataAction->ReleaseResources();
    }
}

dorv_ClipTime dorv_PlayAnimationAction::InitInterpolator(dorv_IInterpolator& interpolator,
                                                         const dorv_AnimationState& state) const {
    if (mStayOnAnchor && mAnchors.IsAtAnchor(state.GetPosition())) {
        interpolator.InitByVelocity(state.GetSpeed());
        return StartMotion(interpolator, 0);
    }
    const int sign = ChooseSign(state);
    // Only the size of the present speed counts: a speed of -2 with a forward direction starts the
    // motion at 2.
    interpolator.InitByVelocity(static_cast<float>(sign) * std::abs(state.GetSpeed()));

    const dorv_Anchors::Place place = GetPlace(state);
    if (mAnchorsStep == 0 && interpolator.IsDistanceAndTimeKnown()) {
        const dorv_ClipTime freeDistance = dorv_ToWholeDistance(interpolator.GetDistance());
        return StartMotion(interpolator, mAnchors.GetAccurateDuration(place, freeDistance));
    }
    // A step of 0 gets here only when the interpolator cannot tell its own distance and time, and
    // then counts as 1. A step of 3 backward asks for a delta of -3.
    const dorv_ClipTime steps = mAnchorsStep == 0 ? 1 : mAnchorsStep;
    return StartMotion(interpolator, mAnchors.GetDurationByAnchorsDelta(place, sign * steps));
}

dorv_ClipTime dorv_PlayAnimationAction::GetLastPositionBeforeFinish(dorv_ClipTime position) const {
    return mAnchors.ChooseSideOfSeam({position, GetState()->GetDuration(), IsCyclic()});
}

dorv_Result dorv_PlayAnimationAction::OnNoDataDuringTick(vexo_time_t now, vexo_time_t delta) {
    // Even the way to the last anchor with data has been refused.
    if (mNoDataPending) {
        return dorv_BaseAnimationAction::OnNoDataDuringTick(now, delta);
    }
    // Set before the Tick below, so that a second refusal goes to the base instead of shortening
    // the motion again without end.
    mNoDataPending = true;

    dorv_IInterpolator& interpolator = *GetActiveInterpolator();
    const double velocity = GetPrevTickTime() == 0 ? interpolator.GetRealInitialVelocity()
                                                   : interpolator.GetVelocity_t(GetPrevTickTime());
    // A motion from rest has no velocity yet to tell its direction by.
    const bool backward = velocity == 0 ? GetStopPosition() < GetCurrentPosition() : velocity < 0;
    SetStopPosition(GetCurrentPosition() + GetDistanceWithData(backward ? -1 : 1));
    // The interpolator counts from the start of the motion, not from the current position. With a
    // start of 100, a current position of 300 and 200 more with data, the stop is 500 and the
    // distance passed is 400.
    interpolator.StopInterpolation(now,
                                   static_cast<double>(GetStopPosition() - GetStartPosition()));
    // Repeats the tick with the same times, so that the shortened motion takes effect at once.
    return Tick(now, delta);
}

dorv_Result dorv_PlayAnimationAction::DeserializeDirection(const vexo_IxNode* node) {
    static constexpr struct {
        const char* name;
        EDirection direction;
    } kDirections[] = {
        {"forward", kForward},
        {"backward", kBackward},
        {"nearest_anchor", kNearestAnchor},
        {"previous", kPrevious},
    };

    vexo_String name;
    const dorv_Result result = dorv_ReadRequired(node, "direction", "action", kType, name);
    if (dorv_Failed(result)) {
        return result;
    }
    for (const auto& entry : kDirections) {
        if (name == entry.name) {
            SetDirection(entry.direction);
            return dorv_OK;
        }
    }
    return dorv_FailBadValue(name.c_str(), "direction", "action", "Animation direction");
}

dorv_Result dorv_PlayAnimationAction::DeserializeAnchorsList(const vexo_IxNode* node) {
    vexo_String frames;
    const dorv_Result result = dorv_ReadRequired(node, "anchors", "action", kType, frames);
    if (dorv_Failed(result)) {
        return result;
    }
    vexo_ForEachListEntry(frames, [this](const vexo_String& frame) {
        mAnchors.AddAnchor_frame(vexo_atoi(frame.c_str()));
    });
    // Every goal is worked out from the anchors, so a list that yields none is refused.
    return mAnchors.IsEmpty() ? dorv_XML_BAD_VALUE_FORMAT : dorv_OK;
}

dorv_Result dorv_PlayAnimationAction::DeserializeNoDataAction(const vexo_IxNode* node) {
    constexpr const char* kNode = "no_data_effect";
    const vexo_XmlCursor effect(node);
    if (effect->ToFirstChild(kNode) != vexo_OK) {
        // The no-data action is optional, so a node without one is read successfully.
        return dorv_OK;
    }
    mNoDataAction.Reset(dorv_ActionFactory::Instance()->CreateAction(effect->GetAttribute("type")));
    if (!mNoDataAction) {
        return dorv_FailAttributeNotValid(kNode, kType);
    }
    return mNoDataAction->Deserialize(effect.Get());
}

dorv_Anchors::Place dorv_PlayAnimationAction::GetPlace(const dorv_AnimationState& state) const {
    return {state.GetPosition(), state.GetDuration(), IsCyclic()};
}

int dorv_PlayAnimationAction::ChooseSign(const dorv_AnimationState& state) const {
    switch (mDirection) {
        case kForward: return 1;
        case kBackward: return -1;
        case kNearestAnchor:
            // A delta of 0 asks for the way to the nearest anchor, and only its sign is used: 50
            // ahead gives 1, while 50 behind or exactly 0 gives -1.
            return mAnchors.GetDurationByAnchorsDelta(GetPlace(state), 0) > 0 ? 1 : -1;
        case kPrevious: break;
    }
    // kPrevious keeps the direction in which the clip already moves; a clip at rest goes backward.
    return state.GetSpeed() > 0 ? 1 : -1;
}

dorv_ClipTime dorv_PlayAnimationAction::GetDistanceWithData(int sign) const {
    const dorv_AnimationState& state = *GetState();
    if (!IsToRefreshContent()) {
        // When content is not refreshed there is nothing to test: the clip stays if it is at an
        // anchor, or else goes on to the next one.
        const bool resting = mAnchors.IsAtAnchor(state.GetPosition());
        return resting ? 0 : mAnchors.GetDurationByAnchorsDelta(GetPlace(state), sign);
    }
    const dorv_ClipTime planned = std::abs(GetStopPosition() - GetCurrentPosition());
    dorv_Anchors::Walk walk(mAnchors, GetPlace(state), sign);
    dorv_ClipTime distance = 0;
    // Keeps the distance of the last anchor accepted. With 500 planned, data at 200 and 400 and
    // none at 600, the result is 400. The plan is tested before each advance, so with data at 600
    // too it would be 600. A refusal at the first anchor gives 0, and the clip stops where it
    // stands.
    while (std::abs(distance) < planned && walk.Advance() &&
           IsContentChangeable(state, walk.GetDistance(), IsCyclic())) {
        distance = walk.GetDistance();
    }
    return distance;
}

void dorv_PlayAnimationAction::StartNoDataAnimation() {
    if (mNoDataAction) {
        mNoDataAction->Start();
    }
}
