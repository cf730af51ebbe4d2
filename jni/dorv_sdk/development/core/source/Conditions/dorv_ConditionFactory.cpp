/*
 * Creates conditions by looking up the type name in a constant table, so a new condition class
 * needs an entry there to be found.
 */
#include "Conditions/dorv_ConditionFactory.h"

#include "Conditions/dorv_ConditionAnimSpeed.h"
#include "Conditions/dorv_ConditionAnimation.h"
#include "Conditions/dorv_ConditionOrientation.h"

dorv_ICondition* dorv_ConditionFactory::CreateCondition(const vexo_String& type) const {
    static constexpr Type kTypes[] = {
        TypeOf<dorv_ConditionAnimation>(),
        TypeOf<dorv_ConditionOrientation>(),
        TypeOf<dorv_ConditionAnimSpeed>(),
    };
    return CreateByName(kTypes, type);
}
