/*
 * Turns type names from scene files into interpolators, and reads the one that an action holds in
 * a child node, giving up at the first step that fails.
 */
#include "Algorithms/dorv_InterpolatorFactory.h"

#include "Algorithms/dorv_AccelerationInterpolator.h"
#include "Algorithms/dorv_ConstVelocityInterpolator.h"
#include "Algorithms/dorv_DecelerationInterpolator.h"
#include "Algorithms/dorv_InterpolatorSet.h"
#include "Player/dorv_Errors.h"
#include "vexo_XmlCursor.h"

dorv_IInterpolator* dorv_InterpolatorFactory::CreateInterpolator(const vexo_String& type) const {
    // dorv_InterpolatorSet creates its members through this table too, so a set may contain
    // further sets.
    static constexpr Type kTypes[] = {
        {"const_acceleration", Create<dorv_ConstAccelerationInterpolator>},
        {"set", Create<dorv_InterpolatorSet>},
        {"acceleration", Create<dorv_AccelerationInterpolator>},
        {"deceleration", Create<dorv_DecelerationInterpolator>},
        {"const_velocity", Create<dorv_ConstVelocityInterpolator>},
    };
    return CreateByName(kTypes, type);
}

dorv_Result dorv_ReadInterpolator(const vexo_IxNode* action, const char* actionType,
                                  dorv_OwnedInterpolator& interpolator) {
    constexpr const char* kNode = "interpolator";
    const vexo_XmlCursor node(action);
    if (node->ToFirstChild(kNode) != vexo_OK) {
        return dorv_FailNodeNotFound(kNode, actionType);
    }
    // The caller's former interpolator is replaced before the new one is known to be good. If
    // reading its attributes fails, the caller still holds the new one.
    interpolator.Reset(
        dorv_InterpolatorFactory::Instance()->CreateInterpolator(node->GetAttribute("type")));
    if (!interpolator) {
        return dorv_FailAttributeNotValid(kNode, actionType);
    }
    return interpolator->Deserialize(node.Get());
}
