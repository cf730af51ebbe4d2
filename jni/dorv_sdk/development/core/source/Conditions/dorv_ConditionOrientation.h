#pragma once

#include "Conditions/dorv_ICondition.h"
#include "Player/dorv_Branch.h"

/// Holds while the display is in portrait, or in landscape. A square one is in both.
class dorv_ConditionOrientation : public dorv_ICondition {
public:
    static constexpr const char* kType = "condition_orientation";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override { mBranch.Open(); }
    bool IsConditionValid() const override;

private:
    bool mPortrait = true;
    dorv_Branch mBranch;
};
