/*
 * Takes a snapshot of a controller's timing before stopping it, and later puts the snapshot back,
 * shifted to the time of resuming.
 */
#include "Animation/VyrnAnimationPause.h"

#include "Animation/VyrnAnimationController.h"
#include "Core/VyrnNumeric.h"

void VyrnAnimationPause::pause(VyrnAnimationController& controller, int32_t worldTime) {
    // The controller may have been started anew since the last pause.
    if (mPaused && controller.getSpeed() == 0) {
        return;
    }
    // The snapshot must precede setSpeed, which overwrites both the speed and the reference pair.
    mPaused = true;
    mWorldTime = worldTime;
    mSequenceTime = controller.getPosition(worldTime);
    mSpeed = controller.getSpeed();
    mIntervalStart = controller.getActiveIntervalStart();
    mIntervalEnd = controller.getActiveIntervalEnd();
    controller.setSpeed(0, worldTime);
}

void VyrnAnimationPause::resume(VyrnAnimationController& controller, int32_t worldTime) {
    if (!mPaused) {
        return;
    }
    mPaused = false;
    // An interval from 0 to 1000, paused at 400 and resumed at 900, becomes 500 to 1500, so 600 ms
    // still remain.
    const int32_t length = wrappingSubtract(worldTime, mWorldTime);
    controller.setActiveInterval(wrappingAdd(mIntervalStart, length),
                                 wrappingAdd(mIntervalEnd, length));
    controller.setSpeed(mSpeed);
    controller.setPosition(mSequenceTime, worldTime);
}
