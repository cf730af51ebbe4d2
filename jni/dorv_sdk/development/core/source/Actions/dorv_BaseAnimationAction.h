#pragma once

#include "Actions/dorv_AnimationState.h"
#include "Actions/dorv_TickedContinuousAction.h"
#include "Algorithms/dorv_InterpolatorFactory.h"

class dorv_AnimationPlayer;

/// Moves a clip by a motion law: at every tick, by what the law has covered since the last.
///
/// A run ends in two steps. First the clip is put at its final position, and the run is stopping.
/// It is finished, and reported, only at a later tick, when that position has been drawn.
class dorv_BaseAnimationAction : public dorv_TickedContinuousAction {
public:
    const vexo_String& GetClipFileName() const { return mClipFileName; }
    void SetClipFileName(const vexo_String& name) { mClipFileName = name; }
    /// Whether even a run that ends normally takes the clip back to where it started.
    bool IsResetStateOnFinish() const { return mResetOnFinish; }
    void SetIsResetStateOnFinish(bool reset) { mResetOnFinish = reset; }
    bool IsCyclic() const { return mCyclic; }
    void SetCyclic(bool cyclic) { mCyclic = cyclic; }
    /// Whether the items' content follows the clip, and may refuse a step.
    bool IsToRefreshContent() const { return mRefreshContent; }
    void SetIsToRefreshContent(bool refresh) { mRefreshContent = refresh; }
    bool IsRelativeAnimation() const { return mRelative; }
    void SetIsRelativeAnimation(bool relative) { mRelative = relative; }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// Loads the clip.
    void Init() override;
    /// False for a clip that is not loaded, or when the content would refuse the first step.
    bool DryRun() const override;
    /// Aborts and reports a run in progress first, and takes the first step at once.
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Takes the clip back to where it started.
    void Abort() override;
    /// Takes the clip to where it was going.
    void Finish() override;
    void Interrupt() override;
    bool IsFinished() const override { return mRun.state == nullptr; }
    void ReleaseResources() override;

protected:
    /// Plans and starts a motion from where the clip stands, and returns its distance.
    virtual dorv_ClipTime InitInterpolator(dorv_IInterpolator& interpolator,
                                           const dorv_AnimationState& state) const = 0;

    virtual dorv_ClipTime GetLastPositionBeforeFinish(dorv_ClipTime position) const {
        return position;
    }
    /// False finishes a run in the very tick of its last move.
    virtual bool IsFinishHeldBack() const { return true; }
    /// The content has refused a step. Ends the run where it is.
    virtual dorv_Result OnNoDataDuringTick(vexo_time_t now, vexo_time_t delta);

    /// Both are false without an item container.
    virtual bool IsContentChangeable(const dorv_AnimationState& state, dorv_ClipTime delta,
                                     bool cyclic) const;
    virtual bool AutoUpdate(const dorv_AnimationState& state, dorv_ClipTime delta, bool cyclic);

    /// The step of one tick; false when the content refuses it.
    virtual bool TakeStep(vexo_time_t now);
    virtual void ChangePosition(vexo_time_t time, dorv_ClipTime delta, bool cyclic);
    virtual void SetPosition(vexo_time_t time, dorv_ClipTime position);

    dorv_IInterpolator* GetActiveInterpolator() const { return mInterpolator.Get(); }
    /// Takes ownership.
    void SetInterpolator(dorv_IInterpolator* interpolator) { mInterpolator.Reset(interpolator); }
    dorv_Result DeserializeInterpolators(const vexo_IxNode* node, const char* typeName) {
        return dorv_ReadInterpolator(node, typeName, mInterpolator);
    }
    /// Starts the planned motion now, fitted to the distance, which it returns.
    dorv_ClipTime StartMotion(dorv_IInterpolator& interpolator, dorv_ClipTime distance) const;

    /// Null before Init and after a release.
    dorv_AnimationPlayer* GetPlayer() const { return mModel.player; }
    /// Null unless the action is running.
    dorv_AnimationState* GetState() const { return mRun.state; }
    vexo_time_t GetTickTime() const;
    /// 0 until the run has taken a step.
    vexo_time_t GetPrevTickTime() const { return mRun.previousTickTime; }

    /// The positions of a run are not wrapped into the clip.
    dorv_ClipTime GetStartPosition() const { return mRun.startPosition; }
    void SetStartPosition(dorv_ClipTime position) { mRun.startPosition = position; }
    dorv_ClipTime GetCurrentPosition() const { return mRun.currentPosition; }
    void SetCurrentPosition(dorv_ClipTime position) { mRun.currentPosition = position; }
    dorv_ClipTime GetStopPosition() const { return mRun.stopPosition; }
    void SetStopPosition(dorv_ClipTime position) { mRun.stopPosition = position; }

private:
    struct Model {
        dorv_AnimationPlayer* player = nullptr;
    };

    struct Run {
        dorv_AnimationState* state = nullptr;
        dorv_ClipTime startPosition = 0;
        dorv_ClipTime currentPosition = 0;
        dorv_ClipTime stopPosition = 0;
        /// The fraction of a clip millisecond that is still to be applied.
        double carry = 0;
        vexo_time_t startTickTime = 0;
        vexo_time_t previousTickTime = 0;
        vexo_time_t lastPositionChange = 0;
        bool stopping = true;
    };

    void BeginRun(dorv_AnimationState& state, dorv_ClipTime distance);
    void StopAt(dorv_ClipTime position);
    void SetLastPositionBeforeFinished();
    void SetFinished();
    void ShowPosition(vexo_time_t time);
    dorv_ClipEventData MakeRecord() const;

    vexo_String mClipFileName;
    bool mResetOnFinish = false;
    bool mCyclic = false;
    bool mRefreshContent = false;
    bool mRelative = false;
    dorv_OwnedInterpolator mInterpolator;
    dorv_Transient<Model> mModel;
    dorv_Transient<Run> mRun;
};

/// A distance in whole clip milliseconds. One that is not 0 counts as at least 1.
dorv_ClipTime dorv_ToWholeDistance(double distance);
