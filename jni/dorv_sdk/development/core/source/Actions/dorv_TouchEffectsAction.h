#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Hands the current touch or drag to the running full-screen effects.
class dorv_TouchEffectsAction
    : public dorv_ConcreteAction<dorv_TouchEffectsAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "touch_effects";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;

private:
    /// The numbers are the effects' event types, and are reported to the host.
    enum EOperation { kNone = -1, kTouch = 0, kDrag = 1 };

    vexo_Point2d<int> GetCoordinates() const;

    EOperation mOperation = kNone;
};
