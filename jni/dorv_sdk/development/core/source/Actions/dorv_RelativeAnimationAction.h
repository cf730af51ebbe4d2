#pragma once

#include "Actions/dorv_PlayAnimationAction.h"

class VyrnAnimationTrack;
class VyrnTransformable;

/// Plays its clip in the engine's relative mode, and drags a second, depended clip along: to the
/// keyframe next to the one that best matches the orientation which its own clip has brought about.
class dorv_RelativeAnimationAction
    : public dorv_ConcreteAction<dorv_RelativeAnimationAction, dorv_PlayAnimationAction> {
public:
    static constexpr const char* kType = "relative_animation";

    const vexo_String& GetDependedClipFileName() const { return mDependedClip; }
    void SetDependedClipFileName(const vexo_String& name) { mDependedClip = name; }
    /// Positive for forward, negative for backward; 0 is ignored.
    long GetDependedDirection() const { return mDependedDirection; }
    void SetDependedDirection(long direction);

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    void ReleaseResources() override;

protected:
    bool IsContentChangeable(const dorv_AnimationState& state, dorv_ClipTime delta,
                             bool cyclic) const override;
    bool AutoUpdate(const dorv_AnimationState& state, dorv_ClipTime delta, bool cyclic) override;
    void ChangePosition(vexo_time_t time, dorv_ClipTime delta, bool cyclic) override;
    void SetPosition(vexo_time_t time, dorv_ClipTime position) override;

private:
    using Objects = vexo_OldVector<const VyrnTransformable*>;

    struct Depended {
        dorv_AnimationState* state = nullptr;
        /// What the action's own clip turns and moves; the last one turned leads the depended clip.
        Objects turned;
        Objects moved;
    };

    /// Adds the track's target, if the model has it.
    void FillObjVector(const VyrnAnimationTrack& track, Objects& objects) const;
    void FindAnimatedObjects();
    dorv_ClipTime GetDependedAnimationPosition() const;
    dorv_ClipTime GetDependedDelta() const;
    void ShowDependedPosition() const;

    vexo_String mDependedClip;
    long mDependedDirection = 1;
    dorv_Transient<Depended> mDepended;
};
