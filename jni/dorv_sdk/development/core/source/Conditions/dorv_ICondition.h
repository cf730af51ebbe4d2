#pragma once

#include "Player/dorv_ISerializable.h"

/// Narrows when an element reacts. The element owns it and gives it back to dorv_ConditionFactory.
class dorv_ICondition : public dorv_ISerializable {
public:
    /// Binds the condition to the scene whose repository branch is current.
    virtual void Init() = 0;
    virtual bool IsConditionValid() const = 0;
};
