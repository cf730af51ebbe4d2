#pragma once

#include "Actions/dorv_AnimationState.h"
#include "Scene/dorv_TickObserver.h"
#include "vexo_OldHash.h"

class VyrnAnimationController;
class VyrnWorld;
class dorv_AnimationConnectOptimization;

/// The clips of one scene model, by file name. A clip does not run by itself: actions set its
/// position, and Tick poses the world accordingly. The scene model ticks the player directly, and
/// deletes it before the model, with the scene's memory unit current.
class dorv_AnimationPlayer : public dorv_TickObserver {
public:
    dorv_AnimationPlayer() = default;
    ~dorv_AnimationPlayer() override;
    dorv_AnimationPlayer(const dorv_AnimationPlayer&) = delete;
    dorv_AnimationPlayer& operator=(const dorv_AnimationPlayer&) = delete;

    /// Borrows the world. A branch of its scene must be current.
    void SetWorld(VyrnWorld* world);

    /// Loads the clip on first use. One that does not load, or lasts no time, gives null and
    /// dorv_VYRN_LOADING_CLIP_ERROR, every time. States live as long as the player.
    dorv_AnimationState* GetStateEx(const vexo_String& clip, dorv_Result& result);
    dorv_AnimationState* GetStateEx(const vexo_String& clip);
    /// These two never load: they give null for a clip that has not been used.
    dorv_AnimationState* GetState(const vexo_String& clip) const { return mStates.find(clip); }
    VyrnAnimInfo* GetAnimationInfo(const vexo_String& clip) const;
    /// Ends the search for contradictions among the clips loaded so far.
    void OnAllClipsLoaded();

    /// Connects the clip to the model, unless it is connected, and shows its position.
    dorv_Result OnAnimationStarted(const vexo_String& clip, bool relative);
    void OnAnimationFinished(const vexo_String& clip);
    /// Makes the next Tick show the clip at that position.
    dorv_Result SetAnimationPosition(const vexo_String& clip, dorv_ClipTime position,
                                     bool relative);
    void DisconnectClip(dorv_AnimationState* state);

    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;

private:
    struct StartedClip {
        dorv_AnimationState* state;
        bool finished;
    };

    /// Loads the clip into the engine player's cache. 0 when that fails.
    static dorv_ClipTime GetClipDuration(VyrnAnimationPlayer* player, const vexo_String& clip);

    dorv_AnimationState* LoadState(const vexo_String& clip);
    void FindContradictions(dorv_AnimationState* state);
    void Connect(dorv_AnimationState& state, bool relative) const;
    dorv_Scene* GetScene() const;
    StartedClip* FindStarted(const dorv_AnimationState* state);
    void PinMovedClips(vexo_time_t now);
    void DropFinishedClips();

    dorv_Branch mBranch;
    VyrnWorld* mWorld = nullptr;
    vexo_OldHash<vexo_String, dorv_AnimationState*> mStates;
    vexo_OldVector<StartedClip> mStarted;
    /// The controllers of the clips whose position was set since the last Tick.
    vexo_OldVector<VyrnAnimationController*> mMoved;
    dorv_AnimationConnectOptimization* mConnectOptimization = nullptr;
};
