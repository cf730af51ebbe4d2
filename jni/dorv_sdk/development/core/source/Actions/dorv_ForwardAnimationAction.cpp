/*
 * Turns the current event's drag into a clip distance. Each axis is scaled by its display size and
 * its own duration, the two are joined into one distance, and the interpolator is started on it.
 */
#include "Actions/dorv_ForwardAnimationAction.h"

#include <algorithm>

#include "Core/VyrnNumeric.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_Scene.h"
#include "vexo_IxNode.h"
#include "vexo_OS.h"

namespace {

int32_t scaleDrag(int32_t pixels, unsigned long displaySize, long duration) {
    if (displaySize == 0) {
        return 0;
    }
    // A drag of 240 pixels on a display of 480, at a duration of 1000, is 0.5 * 1000 = 500 before
    // the rounding term.
    const float share = static_cast<float>(pixels) / static_cast<float>(displaySize);
    return saturate(share * static_cast<float>(duration) + 0.5f);
}

} // namespace

dorv_Result dorv_ForwardAnimationAction::Deserialize(vexo_IxNode* node) {
    const dorv_Result result = dorv_BaseAnimationAction::Deserialize(node);
    SetDuration(dorv_FramesToMs(node->GetIntAttribute("durationX")),
                dorv_FramesToMs(node->GetIntAttribute("durationY")));
    // With both at zero no drag could move the clip, so this error takes precedence over the
    // base's result. A single zero only switches off its axis.
    if (mDuration.x == 0 && mDuration.y == 0) {
        return dorv_FailBadValue(node->GetAttribute("durationX").c_str(), "durationX and durationY",
                                 "action", "Numeric");
    }
    return result;
}

dorv_ClipTime dorv_ForwardAnimationAction::InitInterpolator(
    dorv_IInterpolator& interpolator, const dorv_AnimationState& state) const {
    dorv_ClipTime distance = CalculateDuration();
    if (!IsCyclic()) {
        // A clip that does not wrap is held between its ends: at position 300 of 1000 the distance
        // stays within -300 and 700.
        distance =
            std::clamp(distance, -state.GetPosition(), state.GetDuration() - state.GetPosition());
    }
    return StartMotion(interpolator, distance);
}

dorv_ClipTime dorv_ForwardAnimationAction::CalculateDuration() const {
    const dorv_Event& event = GetScene()->GetCurrentEvent();
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    const int32_t across = scaleDrag(event.dx, display->GetDisplayWidth(), mDuration.x);
    const int32_t down = scaleDrag(event.dy, display->GetDisplayHeight(), mDuration.y);
    if (across == 0 || down == 0) {
        return across + down;
    }
    const auto x = static_cast<float>(across);
    const auto y = static_cast<float>(down);
    // Across 300 and down -400 give 500, as squaring drops the signs.
    return saturate(vexo_sqrtf(x * x + y * y) + 0.5f);
}
