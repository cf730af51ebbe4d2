/*
 * Reports a distance of 0 before the start time and the whole of mDistance from then on. Its
 * duration is 0 and counts as known, so in a dorv_InterpolatorSet the next member starts at the
 * same moment. Settings for acceleration and time are ignored, and the velocity is only kept to be
 * reported.
 */
#pragma once

#include "Algorithms/dorv_InterpolatorFactory.h"

/// Covers its whole distance at its start time. Scene files cannot name it.
class dorv_ImmediateInterpolator : public dorv_IInterpolator {
public:
    dorv_Result Deserialize(vexo_IxNode*) override { return dorv_OK; }
    dorv_IInterpolator* Clone() const override {
        return dorv_InterpolatorFactory::New<dorv_ImmediateInterpolator>(*this);
    }

    void SetIsConstantAcceleration(bool) override {}
    bool IsConstantAcceleration() const override { return true; }
    void SetEstimatedConstantAcceleration(double) override {}
    double GetEstimatedConstantAcceleration() const override { return 0; }
    void EnableTimeLimit(bool) override {}
    // Being limited, to 0 ms, keeps it from getting part of the time that a set shares out among
    // members without a limit.
    bool IsEnabledTimeLimit() const override { return true; }
    void SetTimeLimit_ms(vexo_time_t) override {}
    vexo_time_t GetTimeLimit_ms() const override { return 0; }

    void InitByVelocity(float velocity) override { mInitialVelocity = velocity; }
    float GetInitialVelocity() const override { return mInitialVelocity; }
    bool IsDistanceAndTimeKnown() const override { return true; }
    double GetDistance() const override { return mDistance; }
    double GetTime() const override { return 0; }
    void SetAccurateDistance(double distance) override { mDistance = distance; }
    void SetAccurateTime(double) override {}
    double GetRealInitialVelocity() const override { return mInitialVelocity; }
    double GetRealAcceleration() const override { return 0; }

    void StartInterpolation(vexo_time_t time) override { mStartTime = time; }
    void StopInterpolation(vexo_time_t time, double distance) override {
        // Before the start the call is ignored and the distance stays as it was.
        if (IsMotionStopped_t(time)) {
            mDistance = distance;
        }
    }
    double GetDistance_t(vexo_time_t time) const override {
        return IsMotionStopped_t(time) ? mDistance : 0;
    }
    float GetVelocity_t(vexo_time_t time) const override {
        // The velocity does not drop to 0 after the jump, so a set can pass it on to the next
        // member.
        return IsMotionStopped_t(time) ? mInitialVelocity : 0;
    }
    bool IsMotionStopped_t(vexo_time_t time) const override { return time >= mStartTime; }

private:
    vexo_time_t mStartTime = 0;
    double mDistance = 0;
    float mInitialVelocity = 0;
};
