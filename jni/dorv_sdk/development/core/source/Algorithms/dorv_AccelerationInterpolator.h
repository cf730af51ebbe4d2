#pragma once

#include "Algorithms/dorv_ConstAccelerationInterpolator.h"

/// Turns its acceleration along the initial velocity. From rest it keeps the configured sign.
class dorv_AccelerationInterpolator : public dorv_ConstAccelerationInterpolator {
public:
    dorv_IInterpolator* Clone() const override;
    void InitByVelocity(float velocity) override;
};
