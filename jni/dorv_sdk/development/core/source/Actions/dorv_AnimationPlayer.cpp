/*
 * Loads clips on demand, with one state and one engine player for each, and applies them to the
 * model at every tick. Starting or moving a clip sets its controller's position and notes the
 * controller in mMoved. Tick then pins the noted controllers to its own time, has the world apply
 * the animation, and drops the clips that were marked as finished. SetWorld comes first, as Tick
 * does nothing without a world and the scene is looked up through the branch opened there.
 */
#include "Actions/dorv_AnimationPlayer.h"

#include <algorithm>

#include "Actions/dorv_AnimationConnectOptimization.h"
#include "Actions/dorv_ClipTracks.h"
#include "Animation/VyrnAnimationPlayer.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnMyLoader.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_StackTrace.h"

namespace {

int32_t toWorldTime(vexo_time_t tickTime) {
    return static_cast<int32_t>(tickTime);
}

/// Makes the clip act on the model at that one millisecond, and at no other.
void pin(VyrnAnimationController& controller, float position, vexo_time_t tickTime) {
    const int32_t time = toWorldTime(tickTime);
    // The time may be the largest 32-bit value, where a plain + 1 would overflow.
    controller.setActiveInterval(time, wrappingAdd(time, 1));
    controller.setPosition(position, time);
}

void logPositionIfChanged(const dorv_AnimationState& state) {
    // Shared by all players and kept for the life of the process, so a clip is logged again only
    // when its position differs from the last one logged under its file name.
    static vexo_OldHash<vexo_String, dorv_ClipTime> logged;
    const dorv_ClipTime* last = logged.lookup(state.GetClipFileName());
    if (!last || *last != state.GetPosition()) {
        logged[state.GetClipFileName()] = state.GetPosition();
        VEXO_LOG_INFO(kSceneLogTag, kLogScene, "Applied animation %s to pos %d",
                      state.GetClipFileName().c_str(), static_cast<int>(state.GetPosition()));
    }
}

} // namespace

dorv_AnimationPlayer::~dorv_AnimationPlayer() {
    for (const auto& entry : mStates) {
        // The player was made by LoadState together with the state, and both end here.
        VyrnAnimationPlayer* player = entry.second->GetAnimationPlayer();
        player->freeAnimations();
        delete player;
        NativeDelete(entry.second);
    }
    NativeDelete(mConnectOptimization);
}

void dorv_AnimationPlayer::SetWorld(VyrnWorld* world) {
    InitTickObserver();
    mWorld = world;
    mBranch.Open();
}

dorv_AnimationState* dorv_AnimationPlayer::GetStateEx(const vexo_String& clip,
                                                      dorv_Result& result) {
    VEXO_TRACE_ARGS(kLogScene, "(%s)", clip.c_str());
    dorv_AnimationState* state = GetState(clip);
    // A clip that fails to load is not stored, so the next request tries again.
    if (!state) {
        state = LoadState(clip);
    }
    result = state ? dorv_OK : dorv_FailLoadingClip(clip.c_str());
    return state;
}

dorv_AnimationState* dorv_AnimationPlayer::GetStateEx(const vexo_String& clip) {
    dorv_Result ignored = dorv_OK;
    return GetStateEx(clip, ignored);
}

VyrnAnimInfo* dorv_AnimationPlayer::GetAnimationInfo(const vexo_String& clip) const {
    const dorv_AnimationState* state = GetState(clip);
    return state ? state->GetAnimationInfo() : nullptr;
}

void dorv_AnimationPlayer::OnAllClipsLoaded() {
    // Contradictions already found stay with the states. A clip loaded after this gets a new,
    // empty comparer, and is compared only with those that follow.
    NativeDelete(mConnectOptimization);
    mConnectOptimization = nullptr;
}

dorv_Result dorv_AnimationPlayer::OnAnimationStarted(const vexo_String& clip, bool relative) {
    VEXO_TRACE_ARGS(kLogScene, "(%s)", clip.c_str());
    dorv_Result result = dorv_OK;
    dorv_AnimationState* state = GetStateEx(clip, result);
    if (!state) {
        return result;
    }
    if (StartedClip* started = FindStarted(state)) {
        // A clip restarted before the next tick still has its entry. Clearing the mark keeps that
        // tick from dropping it, and avoids a second entry.
        started->finished = false;
    } else {
        mStarted.push_back({state, false});
    }
    // Connecting is done once for a state; later starts only set the position.
    if (!state->IsConnected()) {
        Connect(*state, relative);
    }
    return SetAnimationPosition(clip, state->GetPosition(), relative);
}

void dorv_AnimationPlayer::OnAnimationFinished(const vexo_String& clip) {
    if (StartedClip* started = FindStarted(GetStateEx(clip))) {
        // Only marks the entry. It is removed in Tick, after the last position has been applied.
        started->finished = true;
    }
}

dorv_Result dorv_AnimationPlayer::SetAnimationPosition(const vexo_String& clip,
                                                       dorv_ClipTime position, bool /*relative*/) {
    dorv_Result result = dorv_OK;
    if (const dorv_AnimationState* state = GetStateEx(clip, result)) {
        VyrnAnimationController* controller = &state->GetAnimationInfo()->getPlayController();
        pin(*controller, static_cast<float>(position), GetScene()->GetCurrentTickTime());
        // Several moves between two ticks need one entry, because the controller itself holds the
        // latest position.
        if (!mMoved.contains(controller)) {
            mMoved.push_back(controller);
        }
    }
    return result;
}

void dorv_AnimationPlayer::DisconnectClip(dorv_AnimationState* state) {
    // A clip that is not in the started list is left alone, and so is a null state, which matches
    // no entry.
    if (FindStarted(state)) {
        state->GetAnimationPlayer()->stopAnimation();
    }
}

dorv_Result dorv_AnimationPlayer::Tick(vexo_time_t now, vexo_time_t) {
    if (!mWorld) {
        return dorv_OK;
    }
    // Has to come before applyAnimation: a pinned clip acts at a single millisecond, which must be
    // the one applied next.
    PinMovedClips(now);
    mWorld->applyAnimation(toWorldTime(now));
    for (const StartedClip& started : mStarted) {
        logPositionIfChanged(*started.state);
    }
    // Comes last, so that a clip finished since the previous tick is still applied and logged once
    // more.
    DropFinishedClips();
    return dorv_OK;
}

dorv_ClipTime dorv_AnimationPlayer::GetClipDuration(VyrnAnimationPlayer* player,
                                                    const vexo_String& clip) {
    VyrnAnimationsCache& cache = player->getCache();
    if (!cache.checkExists(clip.c_mbstr())) {
        cache.loadAnimation(clip.c_mbstr());
    }
    // The longest track sets the clip's duration. It stays 0 when no track has a sequence with a
    // length, and LoadState takes that as a failure to load.
    int32_t duration = 0;
    dorv_ForEachTrack(cache.getAnimInfo(clip.c_mbstr()), [&](const VyrnAnimationTrack& track) {
        if (const VyrnKeyframeSequence* sequence = track.getKeyframeSequence()) {
            duration = std::max(duration, sequence->getDuration());
        }
    });
    return duration;
}

dorv_AnimationState* dorv_AnimationPlayer::LoadState(const vexo_String& clip) {
    VyrnModelInfo* model = GetScene() ? GetScene()->GetSceneModel()->GetModelInfo() : nullptr;
    if (!model) {
        return nullptr;
    }
    // Another scene may have been preloaded since this one, from another folder.
    VyrnMyLoader::Instance()->setBaseDirectory(model->getFolder());

    auto* player = new VyrnAnimationPlayer;
    const dorv_ClipTime duration =
        player && player->setModel(model) ? GetClipDuration(player, clip) : 0;
    auto* state = duration > 0 ? NativeNew<dorv_AnimationState>() : nullptr;
    // A state that cannot be stored counts as a failed load too, and what was made for it is
    // deleted again. Once stored, state and player are freed by the destructor.
    if (!state || !mStates.insert(clip, state)) {
        if (player) {
            // Or deleting it would take the tracks of every other clip off the model.
            player->clearModel();
        }
        delete player;
        NativeDelete(state);
        return nullptr;
    }
    state->SetAnimationPlayer(player);
    state->SetDuration(duration);
    state->SetClipFileName(clip);
    // Follows the setters because AddClipState ignores a state that has no animation info.
    FindContradictions(state);
    return state;
}

void dorv_AnimationPlayer::FindContradictions(dorv_AnimationState* state) {
    if (!mConnectOptimization) {
        mConnectOptimization = NativeNew<dorv_AnimationConnectOptimization>();
    }
    // Without a comparer the clip still loads, only its contradictions are not looked for.
    if (mConnectOptimization) {
        mConnectOptimization->AddClipState(state);
    }
}

void dorv_AnimationPlayer::Connect(dorv_AnimationState& state, bool relative) const {
    const char* clip = state.GetClipFileName().c_mbstr();
    VEXO_TRACE_ARGS(kLogScene, "(%s) : Connection to scene graph", clip);
    state.GetAnimationPlayer()->playAnimation(toWorldTime(GetScene()->GetCurrentTickTime()), clip,
                                              relative, /*loop=*/false, /*useBlendState=*/true);
    state.SetConnected(true);
}

dorv_Scene* dorv_AnimationPlayer::GetScene() const {
    return mBranch.Get(dorv_DATA_ACTIVE_SCENE_ID);
}

dorv_AnimationPlayer::StartedClip* dorv_AnimationPlayer::FindStarted(
    const dorv_AnimationState* state) {
    // Points into mStarted, so the result holds only until an entry is added or removed.
    StartedClip* found =
        std::find_if(mStarted.begin(), mStarted.end(),
                     [state](const StartedClip& clip) { return clip.state == state; });
    return found != mStarted.end() ? found : nullptr;
}

// A clip that was moved between two ticks is pinned to a time that has passed.
void dorv_AnimationPlayer::PinMovedClips(vexo_time_t now) {
    for (VyrnAnimationController* controller : mMoved) {
        // Hands the controller's own position back to it, so that only the time changes.
        pin(*controller, controller->getReferenceSequenceTime(), now);
    }
    // Ticks in which no clip has moved do not ask for an update of the world transforms.
    if (!mMoved.empty()) {
        GetScene()->GetSceneModel()->SetWorldTransformUpdate(true);
    }
    // A clip that is not moved again keeps its old interval, and so stops acting on the model from
    // the next tick on.
    mMoved.clear();
}

void dorv_AnimationPlayer::DropFinishedClips() {
    // Runs backward because removing an entry shifts only those behind it, which have been checked
    // already. The test before the decrement also ends the unsigned count properly at 0 and for an
    // empty list.
    for (vexo_uint32 index = mStarted.size(); index-- > 0;) {
        if (mStarted[index].finished) {
            mStarted.removeAt(index);
        }
    }
}
