#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Passes a named event to the host.
class dorv_EventAction : public dorv_ConcreteAction<dorv_EventAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "send_event";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
    /// True when the host listens.
    bool DryRun() const override;

private:
    vexo_String mName;
    vexo_String mParameter;
};
