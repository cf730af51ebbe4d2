/*
 * Derives a turning speed from successive rotation steps.
 */
#include "Scene/dorv_TransformationState.h"

void dorv_TransformationState::Zero() {
    mAxis = {};
    mSpeed = 0.0f;
    mLastStepTime = 0;
    mPreviousStepTime = 0;
}

void dorv_TransformationState::SetRotation(vexo_time_t now, float angle,
                                           const dorv_MathVector3D& axis) {
    mAxis = axis;
    if (mLastStepTime == 0) {
        mSpeed = 0.0f;
    } else if (now == mLastStepTime) {
        // Steps at one time add up over the same interval: 8 degrees after 16 ms give 0.5, and 4
        // more give 0.75.
        mSpeed += angle / static_cast<float>(mLastStepTime - mPreviousStepTime);
    } else {
        mPreviousStepTime = mLastStepTime;
        mSpeed = angle / static_cast<float>(now - mLastStepTime);
    }
    mLastStepTime = now;
}
