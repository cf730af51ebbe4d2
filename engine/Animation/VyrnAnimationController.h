#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnStreamIterator;

/// Maps world time to the sequence time of its tracks, and says when and how strongly they act.
///
/// World time is a 32-bit count of milliseconds that may be negative and wraps, so an interval may
/// run across the wrap.
class VyrnAnimationController : public VyrnObject3D {
public:
    VyrnAnimationController();

    /// Active from `start` until just before `end`: always when they are equal, never when `end`
    /// comes first.
    void setActiveInterval(int32_t start, int32_t end) {
        mStart = start;
        mEnd = end;
    }
    int32_t getActiveIntervalStart() const { return mStart; }
    int32_t getActiveIntervalEnd() const { return mEnd; }

    bool isAlwaysActive() const { return mStart == mEnd; }
    bool isNeverActive() const;
    bool isActiveAt(int32_t worldTime) const;
    /// False for a controller that is always or never active.
    bool hasEndedAt(int32_t worldTime) const;

    /// Makes the sequence show `sequenceTime` at `worldTime`.
    void setPosition(float sequenceTime, int32_t worldTime) {
        mReferenceSequenceTime = sequenceTime;
        mReferenceWorldTime = worldTime;
    }
    float getPosition(int32_t worldTime) const;
    float getReferenceSequenceTime() const { return mReferenceSequenceTime; }
    int32_t getReferenceWorldTime() const { return mReferenceWorldTime; }

    /// Sequence milliseconds per world millisecond; negative plays backwards.
    void setSpeed(float speed) { mSpeed = speed; }
    /// Changes the speed from `worldTime` on, without a jump.
    void setSpeed(float speed, int32_t worldTime);
    float getSpeed() const { return mSpeed; }

    /// A weight above 32767 acts as an overwhelming one.
    void setWeight(float weight);
    float getWeight() const { return mWeight; }
    float getWeightAsSet() const { return mWeightAsSet; }

    /// The clip player's mark; sampling does not look at it.
    void setPlaying(bool playing) { mPlaying = playing; }
    bool isPlaying() const { return mPlaying; }

    /// Whether tracks that do not loop keep their first and last value outside the interval.
    void setHoldAtEnds(bool hold) { mHoldAtEnds = hold; }
    bool holdsAtEnds() const { return mHoldAtEnds; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;

private:
    bool readTiming(VyrnStreamIterator& stream, bool validate);

    int32_t mStart = 0;
    int32_t mEnd = 0;
    float mSpeed = 1;
    int32_t mReferenceWorldTime = 0;
    float mReferenceSequenceTime = 0;
    float mWeight = 1;
    float mWeightAsSet = 1;
    bool mPlaying = true;
    bool mHoldAtEnds = false;
};

/// The world milliseconds that a stretch of sequence time takes at a speed; 0 at speed 0.
int32_t worldSpanOf(float sequenceSpan, float speed);
