#pragma once

#include <cstdint>

class VyrnAnimationController;

/// Freezes a controller, and remembers what it takes to let it go on from the same pose.
class VyrnAnimationPause {
public:
    /// A second pause changes nothing, nor does resuming without a pause.
    void pause(VyrnAnimationController& controller, int32_t worldTime);
    /// The active interval moves by the length of the pause.
    void resume(VyrnAnimationController& controller, int32_t worldTime);

    bool isPaused() const { return mPaused; }

private:
    bool mPaused = false;
    int32_t mWorldTime = 0;
    float mSequenceTime = 0;
    float mSpeed = 0;
    int32_t mIntervalStart = 0;
    int32_t mIntervalEnd = 0;
};
