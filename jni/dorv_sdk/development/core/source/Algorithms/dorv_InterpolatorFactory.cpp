#include "Algorithms/dorv_InterpolatorFactory.h"

#include "Algorithms/dorv_AccelerationInterpolator.h"
#include "Algorithms/dorv_ConstVelocityInterpolator.h"
#include "Algorithms/dorv_DecelerationInterpolator.h"
#include "Algorithms/dorv_InterpolatorSet.h"

dorv_IInterpolator* dorv_InterpolatorFactory::CreateInterpolator(const vexo_String& type) const {
    static constexpr Type kTypes[] = {
        {"const_acceleration", Create<dorv_ConstAccelerationInterpolator>},
        {"set", Create<dorv_InterpolatorSet>},
        {"acceleration", Create<dorv_AccelerationInterpolator>},
        {"deceleration", Create<dorv_DecelerationInterpolator>},
        {"const_velocity", Create<dorv_ConstVelocityInterpolator>},
    };
    return CreateByName(kTypes, type);
}
