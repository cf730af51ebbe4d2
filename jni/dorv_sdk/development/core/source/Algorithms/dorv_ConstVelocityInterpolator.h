#pragma once

#include "Algorithms/dorv_ConstAccelerationInterpolator.h"

/// Moves at a speed of its own ("0.5"), at a multiple of the initial velocity ("x2"), or else at
/// that velocity.
class dorv_ConstVelocityInterpolator : public dorv_ConstAccelerationInterpolator {
public:
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_IInterpolator* Clone() const override;
    void SetEstimatedConstantAcceleration(double) override {}
    void InitByVelocity(float velocity) override;

private:
    float mSpeed = 0;
    float mSpeedFactor = 0;
};
