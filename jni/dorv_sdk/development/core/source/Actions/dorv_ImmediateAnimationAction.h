#pragma once

#include "Actions/dorv_BaseAnimationAction.h"
#include "Algorithms/dorv_ImmediateInterpolator.h"

/// A clip action that covers its whole distance as it starts.
class dorv_ImmediateAnimationAction : public dorv_BaseAnimationAction {
protected:
    dorv_ImmediateAnimationAction() {
        SetInterpolator(dorv_InterpolatorFactory::New<dorv_ImmediateInterpolator>());
    }
};
