#pragma once

#include "Conditions/dorv_ClipCondition.h"

/// Holds while the speed at which a clip last moved, in clip milliseconds per millisecond, meets an
/// expression: "1", "0.5-2", "1;2", "!0", "!0.5-2", "<0.1" or ">0.1". Without one it never holds.
class dorv_ConditionAnimSpeed : public dorv_ClipCondition {
public:
    static constexpr const char* kType = "condition_anim_speed";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    bool IsConditionValid() const override;

    dorv_Result DeserializeSpeed(const vexo_String& text);
    bool IsValid(float speed) const;

private:
    enum Kind { kNone, kEqual, kRange, kEither, kNotEqual, kOutside, kLess, kGreater };

    void WarnOfEmptyRange() const;

    Kind mKind = kNone;
    float mFirst = 0;
    float mSecond = 0;
};
