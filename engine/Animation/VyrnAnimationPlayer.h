#pragma once

#include "Animation/VyrnAnimationPause.h"
#include "Animation/VyrnAnimationsCache.h"

/// Plays clip files on one model. It has no clock: every operation is told the world time, in
/// milliseconds, and the model moves only when its owner animates it.
class VyrnAnimationPlayer : public VyrnAllocated {
public:
    virtual ~VyrnAnimationPlayer() = default;

    VyrnAnimationsCache& getCache() { return mCache; }
    const VyrnAnimationsCache& getCache() const { return mCache; }

    bool setModel(VyrnModelInfo* model) { return mCache.setModel(model); }
    bool clearModel() { return mCache.clearModel(); }

    /// For the clips played from now on.
    void setSpeed(float speed) { mSpeed = speed; }
    float getSpeed() const { return mSpeed; }

    /// As VyrnAnimationsCache::playAnimation. A negative blend time is refused.
    bool playAnimation(int32_t worldTime, const char* name, bool relative = false,
                       bool loop = false, bool useBlendState = false, int32_t blendTime = 0,
                       float durationScale = 1, bool removeOld = false);

    /// Stops the model's current clip, whichever player started it.
    bool stopAnimation();
    bool stopAnimation(const char* name);

    bool freeAnimations();
    bool freeAnimation(const char* name) { return mCache.freeAnimation(name); }

    /// Whether the last play loops, or any clip played since the last stop is still running.
    bool isPlayingAnimation(int32_t worldTime) const;
    /// Whether the current clip, or the named one, loops or has that time in its interval, both
    /// ends included.
    bool isPlayingAnimationWorldTime(int32_t worldTime) const;
    bool isPlayingAnimationWorldTime(const char* name, int32_t worldTime) const;

    /// Pause by disconnecting the clip, and resume by playing it as if started that much earlier.
    bool pauseAnimation(int32_t worldTime);
    bool resumeAnimation(int32_t worldTime);

    /// Pause and resume with the clip connected and holding its pose.
    void pauseCurrentAnimation(int32_t worldTime);
    void resumeCurrentAnimation(int32_t worldTime);

    /// Runs the current clip, or the named one, between two sequence times, in either direction.
    void playClip(int32_t worldTime, int32_t from, int32_t to);
    void playClip(const char* name, int32_t worldTime, int32_t from, int32_t to);

    /// A new player, the caller's, with duplicates of the clips, for a duplicate of the model. The
    /// duplicate of the clip that is current on `model`, or else on this player's model, is
    /// connected to `model`.
    VyrnAnimationPlayer* createDuplicate(VyrnModelInfo* model) const;

private:
    /// No world time is free to stand for "nothing plays" or "for ever".
    enum class Ending { kNone, kTimed, kNever };

    void endNoSoonerThan(int32_t endTime);
    void forgetEnd();
    void markCurrentClip(bool playing);

    Ending mEnding = Ending::kNone;
    int32_t mLatestEnd = 0;
    /// From the last play to the latest end; after pauseAnimation, the time played until then.
    int32_t mTimeToEnd = 0;
    VyrnAnimationsCache mCache;
    float mSpeed = 1;
    bool mLooping = false;
    VyrnAnimationPause mPause;
};
