#pragma once

#include "Algorithms/dorv_ConstAccelerationInterpolator.h"

/// Turns its acceleration against the initial velocity. From rest it can only accelerate.
class dorv_DecelerationInterpolator : public dorv_ConstAccelerationInterpolator {
public:
    dorv_IInterpolator* Clone() const override;
    void InitByVelocity(float velocity) override;
};
