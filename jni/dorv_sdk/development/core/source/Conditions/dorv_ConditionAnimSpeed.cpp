/*
 * Turns a speed expression into a comparison kind with up to two bounds, then tests the clip's
 * speed against it. Scanner walks the text once and gathers operator bits, numbers and a malformed
 * flag. DeserializeSpeed accepts that result only if it matches a row of its form table exactly,
 * and IsConditionValid later passes the clip's speed to IsValid.
 */
#include "Conditions/dorv_ConditionAnimSpeed.h"

#include "Actions/dorv_AnimationState.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "vexo_IxNode.h"
#include "vexo_OS.h"

namespace {

// Single bits, so that a combination can be matched as one value: "!0.5-2" yields kOpNot |
// kOpRange, which is 3.
enum Operator : unsigned { kOpNot = 1, kOpRange = 2, kOpList = 4, kOpLess = 8, kOpGreater = 16 };

struct Expression {
    static constexpr unsigned kMaxBounds = 2;

    unsigned operators = 0;
    /// Counts on beyond the bounds that are kept.
    unsigned count = 0;
    float bounds[kMaxBounds] = {};
    bool malformed = false;
};

/// Collects an expression's operators and numbers. A '-' is a sign where a number may begin, and
/// the range operator within one.
class Scanner {
public:
    explicit Scanner(const vexo_String& text) : mText(text) {}

    Expression Scan() {
        for (mAt = 0; mAt < mText.size(); ++mAt) {
            Take(mText[mAt]);
        }
        EndNumber();
        return mExpression;
    }

private:
    // Larger than any index in the text, so the mStart < mAt test in EndNumber also fails when no
    // number is open.
    static constexpr vexo_uint32 kNoNumber = UINT32_MAX;

    bool InNumber() const { return mStart != kNoNumber; }

    void Take(char character) {
        if (character == '!' || character == '<' || character == '>') {
            // These operators may not follow an open number, so "1<2" is malformed. So is "!!0",
            // because an operator opens the next number itself.
            mExpression.malformed = mExpression.malformed || InNumber();
            TakeOperator(character == '!' ? kOpNot : character == '<' ? kOpLess : kOpGreater);
        } else if (character == '-' && InNumber() && mStart != mAt) {
            // In "1--2" the first '-' comes after a digit and is the range operator. The second
            // stands where the number starts, so it stays as the sign of -2.
            TakeOperator(kOpRange);
        } else if (character == ';') {
            // The count covers a number that a space has already closed, as in "1 ;2". A leading
            // ';' is ignored.
            if (InNumber() || mExpression.count > 0) {
                TakeOperator(kOpList);
            }
        } else if (character == ' ' && mStart == mAt) {
            ++mStart;
        } else if (character == ' ') {
            EndNumber();
        } else if (!InNumber()) {
            mStart = mAt;
        }
    }

    void TakeOperator(Operator which) {
        EndNumber();
        mExpression.operators |= which;
        mStart = mAt + 1;
    }

    void EndNumber() {
        // The count rises only for non-empty text, but also past the kept bounds, so "1;2;3" ends
        // with 3 and fits no form.
        if (mStart < mAt && mExpression.count++ < Expression::kMaxBounds) {
            mExpression.bounds[mExpression.count - 1] =
                static_cast<float>(vexo_atof(mText.substr(mStart, mAt - mStart).c_str()));
        }
        mStart = kNoNumber;
    }

    const vexo_String& mText;
    vexo_uint32 mAt = 0;
    vexo_uint32 mStart = kNoNumber;
    Expression mExpression;
};

} // namespace

dorv_Result dorv_ConditionAnimSpeed::Deserialize(vexo_IxNode* node) {
    if (!node || !node->HasNode()) {
        return dorv_OK;
    }
    const dorv_Result result = DeserializeClipName(node, kType, "Animation clip file name");
    const vexo_String speed = node->GetAttribute("speed");
    return dorv_Failed(result) || speed.empty() ? result : DeserializeSpeed(speed);
}

bool dorv_ConditionAnimSpeed::IsConditionValid() const {
    const dorv_AnimationState* state = GetState();
    // A clip without a state counts as speed 0, so "0" holds for it and "!0" does not.
    return IsValid(state ? state->GetSpeed() : 0);
}

dorv_Result dorv_ConditionAnimSpeed::DeserializeSpeed(const vexo_String& text) {
    static constexpr struct {
        unsigned operators;
        unsigned count;
        Kind kind;
    } kForms[] = {
        {0, 1, kEqual},
        {kOpRange, 2, kRange},
        {kOpList, 2, kEither},
        {kOpNot, 1, kNotEqual},
        {kOpNot | kOpRange, 2, kOutside},
        {kOpLess, 1, kLess},
        {kOpGreater, 1, kGreater},
    };

    const Expression expression = Scanner(text).Scan();
    for (const auto& form : kForms) {
        if (!expression.malformed && expression.operators == form.operators &&
            expression.count == form.count) {
            mKind = form.kind;
            mFirst = expression.bounds[0];
            mSecond = expression.bounds[1];
            WarnOfEmptyRange();
            return dorv_OK;
        }
    }
    // A rejected text leaves the kind and the bounds as they were.
    return dorv_FailBadValue(text.c_str(), "speed", kType, kType);
}

bool dorv_ConditionAnimSpeed::IsValid(float speed) const {
    switch (mKind) {
        case kEqual: return speed == mFirst;
        case kRange: return mFirst <= speed && speed <= mSecond;
        case kEither: return speed == mFirst || speed == mSecond;
        case kNotEqual: return speed != mFirst;
        // Both ends belong to the range, so "!0.5-2" fails at exactly 0.5 and 2.
        case kOutside: return speed < mFirst || speed > mSecond;
        case kLess: return speed < mFirst;
        case kGreater: return speed > mFirst;
        case kNone: break;
    }
    return false;
}

void dorv_ConditionAnimSpeed::WarnOfEmptyRange() const {
    // "2-1" is accepted, though no speed is both at least 2 and at most 1. Its negation holds for
    // 1.5, which is below 2 and above 1.
    if (mKind == kRange && mFirst > mSecond) {
        VEXO_LOG_WARNING(kSceneLogTag, kLogScene,
                         "%s: range [%f,%f] is empty. condition = FALSE always.", kType, mFirst,
                         mSecond);
    } else if (mKind == kOutside && mFirst > mSecond) {
        VEXO_LOG_WARNING(kSceneLogTag, kLogScene,
                         "%s: not in range [%f,%f] is all range. condition = TRUE always.", kType,
                         mFirst, mSecond);
    }
}
