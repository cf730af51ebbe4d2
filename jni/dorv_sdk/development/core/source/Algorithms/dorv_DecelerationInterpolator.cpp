/*
 * Flips the configured acceleration when it would speed the motion up, then plans as its base
 * does. The new sign is stored and outlasts the motion.
 */
#include "Algorithms/dorv_DecelerationInterpolator.h"

#include "Algorithms/dorv_InterpolatorFactory.h"

dorv_IInterpolator* dorv_DecelerationInterpolator::Clone() const {
    return dorv_InterpolatorFactory::New<dorv_DecelerationInterpolator>(*this);
}

void dorv_DecelerationInterpolator::InitByVelocity(float velocity) {
    if (GetAlignment(velocity) > 0) {
        SetEstimatedConstantAcceleration(-GetEstimatedConstantAcceleration());
    }
    dorv_ConstAccelerationInterpolator::InitByVelocity(velocity);
}
