#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Tells the host the data position of each row of the items layout.
class dorv_SendDpIndicesAction
    : public dorv_ConcreteAction<dorv_SendDpIndicesAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "send_row_ids";

    dorv_Result Deserialize(vexo_IxNode*) override { return dorv_OK; }
    dorv_Result Start() override;
};
