#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Tells the host which provider, row and field the geometry last hit is showing.
class dorv_SendContentAction
    : public dorv_ConcreteAction<dorv_SendContentAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "send_content_touched";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
    /// True when the host listens and that geometry belongs to an item.
    bool DryRun() const override;

private:
    dorv_Item* FindTouchedItem() const;

    vexo_String mId;
};
