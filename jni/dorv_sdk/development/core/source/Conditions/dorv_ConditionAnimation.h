#pragma once

#include "Actions/dorv_AnimationState.h"
#include "Conditions/dorv_ClipCondition.h"

/// Holds while a clip stands at, between or away from given frames: "5", "5-10", "3;7", "!0" or
/// "3!7". A clip that has not been used stands at 0.
class dorv_ConditionAnimation : public dorv_ClipCondition {
public:
    static constexpr const char* kType = "condition_animation";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    bool IsConditionValid() const override;

    void DeserializePosition(const vexo_String& text);
    /// dorv_XML_ATT_NOT_VALID unless a whole expression without negative frames has been read.
    dorv_Result IsPositionsValid() const;
    bool IsValid(dorv_ClipTime position) const;

private:
    enum Kind { kNone, kEqual, kRange, kEither, kNotEqual, kNeither };

    void ReadPair(Kind kind, const vexo_String& text, vexo_int32 separator);

    Kind mKind = kNone;
    dorv_ClipTime mFirst = -1;
    dorv_ClipTime mSecond = -1;
};
