/*
 * Keeps two sets of values: the configuration, and the plan of the current motion in mVelocity,
 * mAcceleration and mTime. InitByVelocity copies the first into the second, fitting and stopping
 * change just the plan, and the queries by time evaluate it. In the plan a negative mTime means no
 * limit and 0 means at rest. A fitted distance is kept besides, so that the motion ends on it
 * exactly.
 */
#include "Algorithms/dorv_ConstAccelerationInterpolator.h"

#include <cfloat>
#include <cmath>

#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Algorithms/dorv_Physics.h"
#include "vexo_IxNode.h"
#include "vexo_OS.h"

dorv_Result dorv_ConstAccelerationInterpolator::Deserialize(vexo_IxNode* node) {
    constexpr double kPercent = 100;
    // A value of "50" becomes 0.5. It goes through the virtual setter because
    // dorv_ConstVelocityInterpolator overrides that to ignore it.
    SetEstimatedConstantAcceleration(
        ParseFinite(node->GetAttribute("acceleration_percentage").c_str()) / kPercent);

    const int limit = node->GetIntAttribute("time_limit");
    // A limit of 0 or less switches the limit off, so the motion then ends only if it slows to a
    // halt.
    EnableTimeLimit(limit > 0);
    if (limit > 0) {
        SetTimeLimit_ms(static_cast<vexo_time_t>(limit));
    }
    mRevertDirection = node->GetIntAttribute("revert_direction") != 0;
    return dorv_OK;
}

dorv_IInterpolator* dorv_ConstAccelerationInterpolator::Clone() const {
    return dorv_InterpolatorFactory::New<dorv_ConstAccelerationInterpolator>(*this);
}

void dorv_ConstAccelerationInterpolator::InitByVelocity(float velocity) {
    mInitialVelocity = mRevertDirection ? -velocity : velocity;
    mVelocity = mInitialVelocity;
    mAcceleration = mEstimatedAcceleration;
    mTime = GetConfiguredTime();
    mStartTime = 0;
    mFittedDistance = 0;
    mDistanceFitted = false;
}

bool dorv_ConstAccelerationInterpolator::IsDistanceAndTimeKnown() const {
    return IsAtRest() || IsMotionTimeLimited() || IsMotionDecelerated();
}

double dorv_ConstAccelerationInterpolator::GetDistance() const {
    if (IsAtRest()) {
        return 0;
    }
    // The earlier of halt and limit wins. With velocity 2, acceleration -0.01 and a limit of 300
    // ms, the halt comes after 200 ms and the distance is 200.
    if (HaltsBeforeLimit()) {
        return GetDeceleratedMotionDistance();
    }
    return IsMotionTimeLimited() ? GetTimeLimitedMotionDistance() : 0;
}

double dorv_ConstAccelerationInterpolator::GetTime() const {
    if (IsAtRest()) {
        return 0;
    }
    if (HaltsBeforeLimit()) {
        return GetDeceleratedMotionTime_ms();
    }
    return IsMotionTimeLimited() ? mTime : kUndeterminedTime;
}

void dorv_ConstAccelerationInterpolator::SetAccurateDistance(double distance) {
    mDistanceFitted = true;
    mFittedDistance = distance;
    if (distance == 0) {
        mVelocity = 0;
        mAcceleration = 0;
        return;
    }
    // An earlier time of 0 would hold the motion at rest, so the configured one is tried again. If
    // that is 0 too, GetDistance_t gives the whole fitted distance from the start time on.
    if (mTime == 0) {
        mTime = GetConfiguredTime();
        if (mTime == 0) {
            return;
        }
    }
    // An earlier fit to a distance of 0 has cleared both values, so they are restored before the
    // new fit.
    if (IsAtRest() && !IsMotionTimeLimited()) {
        // With nothing configured to go by, the distance is covered in one millisecond.
        const bool unconfigured = mEstimatedAcceleration == 0 && mInitialVelocity == 0;
        mVelocity = unconfigured ? distance : mInitialVelocity;
        mAcceleration = mEstimatedAcceleration;
    }
    if (IsMotionDecelerated() || IsMotionTimeLimited()) {
        FitWithinTime(distance);
    } else {
        FitTime(distance);
    }
}

void dorv_ConstAccelerationInterpolator::SetAccurateTime(double time) {
    // At a time of 0 GetDistance would return 0, so the new time has to be in place before the
    // distance is read.
    if (mTime == 0) {
        mTime = time;
    }
    if (time == 0 || !IsDistanceAndTimeKnown()) {
        mTime = time;
        return;
    }
    const double distance = GetDistance();
    // A motion that halts covers half of velocity times time. Without a limit, velocity 2 and
    // acceleration -0.01 cover 200 in 200 ms; for 100 ms they become 4 and -0.04, again over 200.
    if (IsMotionDecelerated()) {
        mVelocity = 2 * distance / time;
    }
    if (mAcceleration == 0) {
        mVelocity = dorv_Physics::GetVelocity(distance, time);
        mTime = time;
    } else {
        mAcceleration = dorv_Physics::GetAcceleration(distance, time, mVelocity);
    }
}

void dorv_ConstAccelerationInterpolator::StopInterpolation(vexo_time_t time, double distance) {
    if (time < mStartTime) {
        return;
    }
    const double arrival = dorv_Physics::GetTime(distance, mVelocity, mAcceleration);
    // The end moves forward only if the present plan reaches the distance sooner. At a steady
    // velocity of 2 without a limit, a distance of 100 sets the time to 50 ms and the fit leaves
    // the velocity at 2.
    if (arrival >= 0 && (mTime < 0 || arrival < mTime)) {
        mTime = arrival;
    }
    SetAccurateDistance(distance);
}

double dorv_ConstAccelerationInterpolator::GetDistance_t(vexo_time_t time) const {
    if (time < mStartTime) {
        return 0;
    }
    const double distance = dorv_Physics::GetDistance(mVelocity, GetElapsed(time), mAcceleration);
    if (!mDistanceFitted) {
        return distance;
    }
    // Negative once the motion is beyond its target: at velocity 2, a computed 101 against a
    // fitted 100 gives -2, and 100 is returned.
    const bool passed = (mFittedDistance - distance) * mVelocity < 0;
    return passed || IsMotionStopped_t(time) ? mFittedDistance : distance;
}

float dorv_ConstAccelerationInterpolator::GetVelocity_t(vexo_time_t time) const {
    if (time < mStartTime) {
        return 0;
    }
    return static_cast<float>(
        dorv_Physics::GetFinalVelocity(mVelocity, GetElapsed(time), mAcceleration));
}

bool dorv_ConstAccelerationInterpolator::IsMotionStopped_t(vexo_time_t time) const {
    return time >= mStartTime && IsDistanceAndTimeKnown() &&
           GetTime() <= static_cast<double>(time - mStartTime);
}

bool dorv_ConstAccelerationInterpolator::IsAtRest() const {
    return (mVelocity == 0 && mAcceleration == 0) || mTime == 0;
}

bool dorv_ConstAccelerationInterpolator::IsMotionDecelerated() const {
    return mVelocity * mAcceleration < 0;
}

bool dorv_ConstAccelerationInterpolator::IsMotionAccelerated() const {
    return mVelocity * mAcceleration > 0 || (mVelocity == 0 && mAcceleration != 0);
}

bool dorv_ConstAccelerationInterpolator::IsMotionTimeLimited() const {
    return mTime >= 0;
}

double dorv_ConstAccelerationInterpolator::GetDeceleratedMotionTime_ms() const {
    return IsMotionDecelerated() ? -mVelocity / mAcceleration : kUndeterminedTime;
}

double dorv_ConstAccelerationInterpolator::GetDeceleratedMotionDistance() const {
    return IsMotionDecelerated() ? -mVelocity * mVelocity * 0.5 / mAcceleration : 0;
}

double dorv_ConstAccelerationInterpolator::GetTimeLimitedMotionDistance() const {
    return dorv_Physics::GetDistance(mVelocity, mTime, mAcceleration);
}

double dorv_ConstAccelerationInterpolator::GetAlignment(float velocity) const {
    return mEstimatedAcceleration * (mRevertDirection ? -velocity : velocity);
}

double dorv_ConstAccelerationInterpolator::ParseFinite(const char* text) {
    const double value = vexo_atof(text);
    // NaN fails this comparison as well and so becomes 0.
    return std::abs(value) <= FLT_MAX ? value : 0;
}

double dorv_ConstAccelerationInterpolator::GetConfiguredTime() const {
    return mTimeLimitEnabled ? static_cast<float>(mTimeLimit) : kUndeterminedTime;
}

bool dorv_ConstAccelerationInterpolator::HaltsBeforeLimit() const {
    return IsMotionDecelerated() &&
           (!IsMotionTimeLimited() || GetDeceleratedMotionTime_ms() < mTime);
}

double dorv_ConstAccelerationInterpolator::GetElapsed(vexo_time_t time) const {
    // Time is held at the end of the motion. Otherwise velocity 2 with acceleration -0.01 would
    // turn back after its halt and fall from 200 to 150 by 300 ms.
    return IsMotionStopped_t(time) ? GetTime() : static_cast<double>(time - mStartTime);
}

void dorv_ConstAccelerationInterpolator::Reverse() {
    mVelocity = -mVelocity;
    mAcceleration = -mAcceleration;
}

void dorv_ConstAccelerationInterpolator::FitWithinTime(double distance) {
    // The velocity points away from the target. Turning both signs mirrors the motion, and a
    // decelerated one stays decelerated.
    if (mVelocity * distance < 0) {
        Reverse();
    }
    if (IsMotionDecelerated()) {
        const double finalVelocity =
            dorv_Physics::GetFinalVelocity(mVelocity, GetTime(), mAcceleration);
        // Distance over mean velocity, which keeps the start and final velocities. For a halt from
        // velocity 2 over 100 this gives 100 ms, and the acceleration becomes -0.02.
        const double time = 2 * distance / (mVelocity + finalVelocity);
        mAcceleration = dorv_Physics::GetAcceleration(distance, time, mVelocity);
    } else if (IsMotionAccelerated()) {
        mAcceleration = dorv_Physics::GetAcceleration(distance, mTime, mVelocity);
    } else {
        mVelocity = dorv_Physics::GetVelocity(distance, mTime);
    }
}

void dorv_ConstAccelerationInterpolator::FitTime(double distance) {
    mTime = dorv_Physics::GetTime(distance, mVelocity, mAcceleration);
    // The target lies behind, so the mirrored motion is tried: velocity 2 cannot reach -100, but
    // -2 gets there in 50 ms.
    if (mTime < 0) {
        Reverse();
        mTime = dorv_Physics::GetTime(distance, mVelocity, mAcceleration);
    }
    // Extreme values defeat the single-precision root, and a fitted motion has to end.
    if (mTime < 0 || !std::isfinite(mTime)) {
        mTime = 0;
    }
}
