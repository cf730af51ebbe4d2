/*
 * Chooses the starting velocity from the "speed" attribute and leaves the rest to its base, whose
 * acceleration stays 0 because the setter ignores it.
 */
#include "Algorithms/dorv_ConstVelocityInterpolator.h"

#include "Algorithms/dorv_InterpolatorFactory.h"
#include "vexo_IxNode.h"

dorv_Result dorv_ConstVelocityInterpolator::Deserialize(vexo_IxNode* node) {
    const vexo_String speed = node->GetAttribute("speed");
    mSpeed = static_cast<float>(ParseFinite(speed.c_str()));
    if (speed.at(0) == 'x' || speed.at(0) == 'X') {
        mSpeedFactor = static_cast<float>(ParseFinite(speed.c_str() + 1));
    }
    return dorv_ConstAccelerationInterpolator::Deserialize(node);
}

dorv_IInterpolator* dorv_ConstVelocityInterpolator::Clone() const {
    return dorv_InterpolatorFactory::New<dorv_ConstVelocityInterpolator>(*this);
}

void dorv_ConstVelocityInterpolator::InitByVelocity(float velocity) {
    // A speed of its own replaces the given velocity, sign included. Otherwise "x2" turns 1.5 into
    // 3.
    if (mSpeed != 0) {
        velocity = mSpeed;
    } else if (mSpeedFactor != 0) {
        velocity *= mSpeedFactor;
    }
    dorv_ConstAccelerationInterpolator::InitByVelocity(velocity);
}
