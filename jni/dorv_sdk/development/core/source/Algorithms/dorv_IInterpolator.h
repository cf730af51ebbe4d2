#pragma once

#include "Player/dorv_ISerializable.h"
#include "vexo_Types.h"

/// A motion law: turns time into distance. Times are in milliseconds, distances in the unit of
/// whatever is moved.
///
/// Configure it once. For each motion call InitByVelocity, fit the distance or the time if they are
/// given, call StartInterpolation, and then ask GetDistance_t until IsMotionStopped_t.
class dorv_IInterpolator : public dorv_ISerializable {
public:
    /// The duration of a motion that does not end by itself.
    static constexpr double kUndeterminedTime = -1.0;

    /// The caller owns the copy and gives it back to dorv_InterpolatorFactory.
    virtual dorv_IInterpolator* Clone() const = 0;

    virtual void SetIsConstantAcceleration(bool constant) = 0;
    virtual bool IsConstantAcceleration() const = 0;
    virtual void SetEstimatedConstantAcceleration(double acceleration) = 0;
    virtual double GetEstimatedConstantAcceleration() const = 0;
    virtual void EnableTimeLimit(bool enable) = 0;
    virtual bool IsEnabledTimeLimit() const = 0;
    virtual void SetTimeLimit_ms(vexo_time_t limit) = 0;
    virtual vexo_time_t GetTimeLimit_ms() const = 0;

    /// Plans a new motion from the configuration, forgetting the last one and its fit.
    virtual void InitByVelocity(float velocity) = 0;
    virtual float GetInitialVelocity() const = 0;

    /// Whether the motion ends by itself; only then are its distance and time meaningful.
    virtual bool IsDistanceAndTimeKnown() const = 0;
    virtual double GetDistance() const = 0;
    virtual double GetTime() const = 0;

    virtual void SetAccurateDistance(double distance) = 0;
    virtual void SetAccurateTime(double time) = 0;
    /// As changed by fitting.
    virtual double GetRealInitialVelocity() const = 0;
    virtual double GetRealAcceleration() const = 0;

    virtual void StartInterpolation(vexo_time_t time) = 0;
    /// Refits a motion that has started by `time`, so that it ends at `distance` from its start.
    virtual void StopInterpolation(vexo_time_t time, double distance) = 0;

    /// Before the start a motion has covered nothing, has no velocity and has not stopped.
    virtual double GetDistance_t(vexo_time_t time) const = 0;
    virtual float GetVelocity_t(vexo_time_t time) const = 0;
    virtual bool IsMotionStopped_t(vexo_time_t time) const = 0;
};
