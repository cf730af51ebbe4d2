#pragma once

#include "Actions/dorv_IAction.h"
#include "Player/dorv_Factory.h"
#include "Player/dorv_Owned.h"

class dorv_ActionFactory : public dorv_Factory<dorv_ActionFactory, dorv_IAction> {
public:
    /// A default action that the caller owns. Null, with no error text, for an unknown type.
    dorv_IAction* CreateAction(const vexo_String& type) const;
    void DisposeAction(dorv_IAction* action) const { Dispose(action); }
};

using dorv_OwnedAction = dorv_Owned<dorv_ActionFactory>;
