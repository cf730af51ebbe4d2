/*
 * Turns a frame expression into a comparison kind and two clip times in milliseconds, then tests
 * the clip's position against them. Deserialize parses first and asks IsPositionsValid afterwards,
 * because the parsing methods return nothing and leave the kind and times untouched when the text
 * is incomplete.
 */
#include "Conditions/dorv_ConditionAnimation.h"

#include "Player/dorv_Errors.h"
#include "Player/dorv_Xml.h"
#include "vexo_IxNode.h"
#include "vexo_OS.h"

dorv_Result dorv_ConditionAnimation::Deserialize(vexo_IxNode* node) {
    if (!node || !node->HasNode()) {
        return dorv_OK;
    }
    const dorv_Result result = DeserializeClipName(node, "condition", kType);
    if (dorv_Failed(result)) {
        return result;
    }
    DeserializePosition(node->GetAttribute("position"));
    if (dorv_Failed(IsPositionsValid())) {
        return dorv_FailAttributeNotFound("position", "condition", kType);
    }
    return dorv_OK;
}

bool dorv_ConditionAnimation::IsConditionValid() const {
    const dorv_AnimationState* state = GetState();
    return IsValid(state ? state->GetPosition() : 0);
}

void dorv_ConditionAnimation::DeserializePosition(const vexo_String& text) {
    static constexpr struct {
        char separator;
        Kind kind;
    } kPairs[] = {{'!', kNeither}, {'-', kRange}, {';', kEither}};

    // A leading '!' negates a single frame and must be told apart from the '!' between two frames,
    // as in "3!7".
    const bool negated = text.at(0) == '!';
    for (const auto& pair : kPairs) {
        const vexo_int32 separator = text.find(pair.separator);
        if (!negated && separator != vexo_String::kNotFound) {
            ReadPair(pair.kind, text, separator);
            return;
        }
    }
    const char* frame = text.c_str() + (negated ? 1 : 0);
    if (*frame != '\0') {
        mKind = negated ? kNotEqual : kEqual;
        mFirst = dorv_FramesToMs(vexo_atoi(frame));
        // Equal times let IsValid handle one frame with the same tests as a pair.
        mSecond = mFirst;
    }
}

dorv_Result dorv_ConditionAnimation::IsPositionsValid() const {
    return mKind != kNone && mFirst >= 0 && mSecond >= 0 ? dorv_OK : dorv_XML_ATT_NOT_VALID;
}

bool dorv_ConditionAnimation::IsValid(dorv_ClipTime position) const {
    switch (mKind) {
        case kEqual:
        case kEither: return position == mFirst || position == mSecond;
        case kNotEqual:
        case kNeither: return position != mFirst && position != mSecond;
        case kRange: return mFirst <= position && position <= mSecond;
        case kNone: break;
    }
    return false;
}

void dorv_ConditionAnimation::ReadPair(Kind kind, const vexo_String& text, vexo_int32 separator) {
    const char* second = text.c_str() + separator + 1;
    // A separator at either end, as in "-5" or "5-", is refused here. On a fresh condition the
    // kind stays kNone, which IsPositionsValid rejects.
    if (separator == 0 || *second == '\0') {
        return;
    }
    mKind = kind;
    mFirst =
        dorv_FramesToMs(vexo_atoi(text.substr(0, static_cast<vexo_uint32>(separator)).c_str()));
    // A range includes the whole of its last frame.
    const long long frame = vexo_atoi(second);
    // For "5-10" the end is one millisecond before frame 11 starts, so a position within frame 10
    // still matches.
    mSecond =
        kind == kRange ? dorv_ClipTime{dorv_FramesToMs(frame + 1)} - 1 : dorv_FramesToMs(frame);
}
