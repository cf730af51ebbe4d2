/*
 * Flips the configured acceleration when it opposes the starting velocity, then plans as its base
 * does. The new sign is stored and outlasts the motion.
 */
#include "Algorithms/dorv_AccelerationInterpolator.h"

#include "Algorithms/dorv_InterpolatorFactory.h"

dorv_IInterpolator* dorv_AccelerationInterpolator::Clone() const {
    return dorv_InterpolatorFactory::New<dorv_AccelerationInterpolator>(*this);
}

void dorv_AccelerationInterpolator::InitByVelocity(float velocity) {
    if (GetAlignment(velocity) < 0) {
        SetEstimatedConstantAcceleration(-GetEstimatedConstantAcceleration());
    }
    dorv_ConstAccelerationInterpolator::InitByVelocity(velocity);
}
