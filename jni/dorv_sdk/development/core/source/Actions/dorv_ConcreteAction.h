#pragma once

#include "Actions/dorv_ActionFactory.h"

/// Stands between an action class and its base, to make and copy objects of that class.
template <typename Action, typename Base>
class dorv_ConcreteAction : public Base {
public:
    dorv_IAction* CreateEmptyObject() const override { return dorv_ActionFactory::New<Action>(); }
    dorv_IAction* Clone() const override {
        return dorv_ActionFactory::New<Action>(static_cast<const Action&>(*this));
    }
};
