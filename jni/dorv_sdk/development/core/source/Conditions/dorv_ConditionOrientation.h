#pragma once

#include "Conditions/dorv_ICondition.h"

/// Holds while the display is in portrait, or in landscape. A square one is in both.
class dorv_ConditionOrientation : public dorv_ICondition {
public:
    static constexpr const char* kType = "condition_orientation";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override {}
    bool IsConditionValid() const override;

private:
    bool mPortrait = true;
};
