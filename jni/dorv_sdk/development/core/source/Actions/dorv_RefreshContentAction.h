#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Moves the items by the row steps that have come with events, and reloads faces on request.
class dorv_RefreshContentAction
    : public dorv_ConcreteAction<dorv_RefreshContentAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "refresh_content";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;

private:
    static constexpr int kAllGeometry = -1;

    bool mForceRefresh = false;
    bool mLastTouchedOnly = false;
    int mGeometryId = kAllGeometry;
};
