/*
 * Keeps a clip's position in two forms: a raw one that runs on over many laps, and one wrapped
 * into the duration. ChangePosition builds on the raw form and goes through SetPosition, which
 * passes samples to TakeSample while speed calculation is on; GetSpeed then compares the two
 * samples kept.
 */
#include "Actions/dorv_AnimationState.h"

#include <algorithm>

#include "Animation/VyrnAnimationPlayer.h"

namespace {

/// A whole number of laps forward ends on the duration, and backward on 0.
dorv_ClipTime wrap(dorv_ClipTime position, dorv_ClipTime duration) {
    if (duration <= 0) {
        return 0;
    }
    // With a duration of 1000, 1000 stays 1000, 1001 becomes 1, -250 becomes 750 and -1000 becomes
    // 0.
    return position > 0 ? (position - 1) % duration + 1
                        : (position % duration + duration) % duration;
}

} // namespace

VyrnAnimInfo* dorv_AnimationState::GetAnimationInfo() const {
    return mPlayer ? mPlayer->getCache().getAnimInfo(mClipFileName.c_mbstr()) : nullptr;
}

void dorv_AnimationState::SetPosition(vexo_time_t time, dorv_ClipTime position) {
    // The sample comes before mRawPosition changes, because the first one after enabling uses the
    // old value as its baseline.
    if (mSpeedCalculation) {
        TakeSample({time, position});
    }
    mTimeStamp = time;
    mRawPosition = position;
    mPosition = wrap(position, mDuration);
}

void dorv_AnimationState::ChangePosition(vexo_time_t time, dorv_ClipTime delta, bool cyclic) {
    const dorv_ClipTime position = mRawPosition + delta;
    SetPosition(time, cyclic ? position : std::clamp<dorv_ClipTime>(position, 0, mDuration));
}

float dorv_AnimationState::GetSpeed() const {
    // Samples without elapsed time between them give 0, which also avoids dividing by zero.
    if (mLastSample.time <= mPreviousSample.time) {
        return 0;
    }
    return static_cast<float>(mLastSample.position - mPreviousSample.position) /
           static_cast<float>(mLastSample.time - mPreviousSample.time);
}

void dorv_AnimationState::SetConnected(bool connected) {
    mConnected = connected;
    if (connected) {
        for (dorv_AnimationState* other : mContradicted) {
            other->mConnected = false;
        }
    }
}

void dorv_AnimationState::TakeSample(const Sample& sample) {
    // A second sample at the same time replaces only the last one, so the speed still spans the
    // whole interval.
    if (sample.time > mLastSample.time) {
        mPreviousSample = {mLastSample.time,
                           mFirstSamplePending ? mRawPosition : mLastSample.position};
        mFirstSamplePending = false;
    } else if (sample.time < mLastSample.time && sample.time <= mPreviousSample.time) {
        mPreviousSample = sample;
    }
    mLastSample = sample;
}
