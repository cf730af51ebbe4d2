#pragma once

#include "vexo_OldVector.h"
#include "vexo_String.h"

class VyrnAnimInfo;
class VyrnAnimationPlayer;

/// A position or a distance in a clip, in milliseconds. It is wide enough for a clip that loops for
/// ever, since one step never exceeds 32 bits.
using dorv_ClipTime = int64_t;

/// Where one clip stands, and how fast it last moved.
class dorv_AnimationState {
public:
    const vexo_String& GetClipFileName() const { return mClipFileName; }
    void SetClipFileName(const vexo_String& name) { mClipFileName = name; }
    dorv_ClipTime GetDuration() const { return mDuration; }
    void SetDuration(dorv_ClipTime duration) { mDuration = duration; }
    /// Borrowed: dorv_AnimationPlayer owns it.
    VyrnAnimationPlayer* GetAnimationPlayer() const { return mPlayer; }
    void SetAnimationPlayer(VyrnAnimationPlayer* player) { mPlayer = player; }
    /// The clip as that player has loaded it, or null.
    VyrnAnimInfo* GetAnimationInfo() const;

    /// From 0 to the duration, both included.
    dorv_ClipTime GetPosition() const { return mPosition; }
    vexo_time_t GetPositionTimeStamp() const { return mTimeStamp; }
    /// A position outside the clip is wrapped into it.
    void SetPosition(vexo_time_t time, dorv_ClipTime position);
    /// Unless `cyclic`, the clip stops at its ends.
    void ChangePosition(vexo_time_t time, dorv_ClipTime delta, bool cyclic);

    /// Clip milliseconds per millisecond, between the last two times at which the position was set
    /// while speed calculation was on.
    float GetSpeed() const;
    bool IsSpeedCalculationEnabled() const { return mSpeedCalculation; }
    void SetSpeedCalculation(bool enable) {
        mSpeedCalculation = enable;
        mFirstSamplePending = enable;
    }

    /// Whether the clip's tracks drive the model. Connecting it disconnects its contradicting
    /// clips.
    bool IsConnected() const { return mConnected; }
    void SetConnected(bool connected);
    /// Borrows the state of a clip that animates a property which this one animates too.
    void AddContradictedClipState(dorv_AnimationState* state) { mContradicted.push_back(state); }

    /// Clip actions do not start a clip that is marked as playing.
    bool IsPlaying() const { return mPlaying; }
    void SetPlaying(bool playing) { mPlaying = playing; }

private:
    struct Sample {
        vexo_time_t time = 0;
        dorv_ClipTime position = 0;
    };

    void TakeSample(const Sample& sample);

    vexo_String mClipFileName;
    dorv_ClipTime mDuration = 0;
    VyrnAnimationPlayer* mPlayer = nullptr;
    vexo_time_t mTimeStamp = 0;
    dorv_ClipTime mPosition = 0;
    dorv_ClipTime mRawPosition = 0;
    Sample mLastSample;
    Sample mPreviousSample;
    bool mSpeedCalculation = false;
    bool mFirstSamplePending = false;
    bool mConnected = false;
    bool mPlaying = false;
    vexo_OldVector<dorv_AnimationState*> mContradicted;
};
