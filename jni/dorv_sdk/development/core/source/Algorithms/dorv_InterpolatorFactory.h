#pragma once

#include "Algorithms/dorv_IInterpolator.h"
#include "Player/dorv_Factory.h"
#include "Player/dorv_Owned.h"

class dorv_InterpolatorFactory : public dorv_Factory<dorv_InterpolatorFactory, dorv_IInterpolator> {
public:
    /// A default interpolator that the caller owns. Null, with no error text, for an unknown type.
    dorv_IInterpolator* CreateInterpolator(const vexo_String& type) const;
    void DisposeInterpolator(dorv_IInterpolator* interpolator) const { Dispose(interpolator); }
};

using dorv_OwnedInterpolator = dorv_Owned<dorv_InterpolatorFactory>;

/// Reads the required child "interpolator" of an action. `actionType` goes into the error texts.
dorv_Result dorv_ReadInterpolator(const vexo_IxNode* action, const char* actionType,
                                  dorv_OwnedInterpolator& interpolator);
