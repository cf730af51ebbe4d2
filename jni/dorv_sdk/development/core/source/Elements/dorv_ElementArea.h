#pragma once

#include "Elements/dorv_BaseElement.h"

/// Reacts wherever the gesture is made, and whether it hits anything or not.
class dorv_ElementArea : public dorv_BaseElement {
public:
    static constexpr const char* kType = "area";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result React() override;
    bool HasReaction(unsigned long) const override { return HasAction() && IsReady(); }
    bool GetInteractableGeometryIds(vexo_OldHash<long, dorv_IGeometryObject*>&) const override {
        return false;
    }

protected:
    vexo_String Describe() const override { return kType; }
};
