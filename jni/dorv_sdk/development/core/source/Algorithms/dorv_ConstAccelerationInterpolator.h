#pragma once

#include "Algorithms/dorv_IInterpolator.h"

/// Uniformly accelerated motion, which ends at its time limit or when it has slowed to a halt. A
/// new one has a limit of 0 ms, and so stays at rest.
class dorv_ConstAccelerationInterpolator : public dorv_IInterpolator {
public:
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_IInterpolator* Clone() const override;

    void SetIsConstantAcceleration(bool) override {}
    bool IsConstantAcceleration() const override { return true; }
    void SetEstimatedConstantAcceleration(double acceleration) override {
        mEstimatedAcceleration = acceleration;
    }
    double GetEstimatedConstantAcceleration() const override { return mEstimatedAcceleration; }
    void EnableTimeLimit(bool enable) override { mTimeLimitEnabled = enable; }
    bool IsEnabledTimeLimit() const override { return mTimeLimitEnabled; }
    void SetTimeLimit_ms(vexo_time_t limit) override { mTimeLimit = limit; }
    vexo_time_t GetTimeLimit_ms() const override { return mTimeLimit; }
    void SetToRevertDirection(bool revert) { mRevertDirection = revert; }
    bool IsToRevertDirection() const { return mRevertDirection; }

    void InitByVelocity(float velocity) override;
    float GetInitialVelocity() const override { return mInitialVelocity; }
    bool IsDistanceAndTimeKnown() const override;
    double GetDistance() const override;
    double GetTime() const override;
    void SetAccurateDistance(double distance) override;
    void SetAccurateTime(double time) override;
    double GetRealInitialVelocity() const override { return mVelocity; }
    double GetRealAcceleration() const override { return mAcceleration; }

    void StartInterpolation(vexo_time_t time) override { mStartTime = time; }
    void StopInterpolation(vexo_time_t time, double distance) override;
    double GetDistance_t(vexo_time_t time) const override;
    float GetVelocity_t(vexo_time_t time) const override;
    bool IsMotionStopped_t(vexo_time_t time) const override;

    virtual bool IsAtRest() const;
    virtual bool IsMotionDecelerated() const;
    virtual bool IsMotionAccelerated() const;
    virtual bool IsMotionTimeLimited() const;
    virtual double GetDeceleratedMotionTime_ms() const;
    virtual double GetDeceleratedMotionDistance() const;
    virtual double GetTimeLimitedMotionDistance() const;

protected:
    /// Positive when the configured acceleration would speed up a motion started with `velocity`,
    /// negative when it would slow it down.
    double GetAlignment(float velocity) const;

    /// An attribute's number, or 0 when it is not finite in single precision.
    static double ParseFinite(const char* text);

private:
    double GetConfiguredTime() const;
    bool HaltsBeforeLimit() const;
    double GetElapsed(vexo_time_t time) const;
    void Reverse();
    void FitWithinTime(double distance);
    void FitTime(double distance);

    vexo_time_t mTimeLimit = 0;
    bool mTimeLimitEnabled = true;
    double mEstimatedAcceleration = 0;
    float mInitialVelocity = 0;
    double mVelocity = 0;
    double mAcceleration = 0;
    double mTime = 0;
    bool mDistanceFitted = false;
    double mFittedDistance = 0;
    vexo_time_t mStartTime = 0;
    bool mRevertDirection = false;
};
