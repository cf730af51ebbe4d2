#pragma once

#include "Algorithms/dorv_IInterpolator.h"
#include "vexo_OldVector.h"

/// Runs its members one after the other, each starting with the velocity at which the one before
/// ended. A fit or a time limit is shared out among them.
class dorv_InterpolatorSet : public dorv_IInterpolator {
public:
    dorv_InterpolatorSet() = default;
    dorv_InterpolatorSet(const dorv_InterpolatorSet& other) { *this = other; }
    dorv_InterpolatorSet& operator=(const dorv_InterpolatorSet& other);
    ~dorv_InterpolatorSet() override { ReleaseInterpolatorList(); }

    /// Takes ownership. Null is ignored.
    void AddInterpolator(dorv_IInterpolator* member);
    void ReleaseInterpolatorList();
    /// Makes every member last as long as the first does by itself.
    void SetTimeLikeFirst(bool timeLikeFirst) { mTimeLikeFirst = timeLikeFirst; }
    bool IsTimeLikeFirst() const { return mTimeLikeFirst; }

    /// Members that cannot be read are left out, and a comment ends the list.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_IInterpolator* Clone() const override;

    void SetIsConstantAcceleration(bool constant) override;
    bool IsConstantAcceleration() const override;
    void SetEstimatedConstantAcceleration(double acceleration) override;
    double GetEstimatedConstantAcceleration() const override;
    void EnableTimeLimit(bool enable) override;
    bool IsEnabledTimeLimit() const override;
    void SetTimeLimit_ms(vexo_time_t limit) override;
    vexo_time_t GetTimeLimit_ms() const override;

    void InitByVelocity(float velocity) override;
    float GetInitialVelocity() const override;
    bool IsDistanceAndTimeKnown() const override;
    double GetDistance() const override;
    /// 0 when the set does not end by itself.
    double GetTime() const override;
    void SetAccurateDistance(double distance) override;
    void SetAccurateTime(double time) override;
    double GetRealInitialVelocity() const override;
    double GetRealAcceleration() const override;

    void StartInterpolation(vexo_time_t time) override;
    /// The members that have not had their turn by then are ended where they start.
    void StopInterpolation(vexo_time_t time, double distance) override;
    double GetDistance_t(vexo_time_t time) const override;
    float GetVelocity_t(vexo_time_t time) const override;
    bool IsMotionStopped_t(vexo_time_t time) const override;

private:
    vexo_OldVector<dorv_IInterpolator*> mMembers;
    bool mTimeLikeFirst = false;
};
