#pragma once

#include "Conditions/dorv_ICondition.h"
#include "Player/dorv_Factory.h"

class dorv_ConditionFactory : public dorv_Factory<dorv_ConditionFactory, dorv_ICondition> {
public:
    /// A default condition that the caller owns. Null, with no error text, for an unknown type.
    dorv_ICondition* CreateCondition(const vexo_String& type) const;
    void DisposeCondition(dorv_ICondition* condition) const { Dispose(condition); }
};
