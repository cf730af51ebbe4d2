/*
 * Counts down frames while registered for ticks; being registered is what counts as running.
 */
#include "Actions/dorv_PauseAction.h"

#include <algorithm>

#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_PauseAction::Deserialize(vexo_IxNode* node) {
    // A negative count becomes 0 before the cast, which would otherwise make it huge.
    SetPauseTicksNum(static_cast<unsigned long>(std::max(node->GetIntAttribute("ticks", 1), 0)));
    return dorv_OK;
}

dorv_Result dorv_PauseAction::Start() {
    VEXO_TRACE(kTraceAction);
    Abort();
    mTicksLeft = mTicks;
    if (mTicksLeft > 0) {
        Register();
    }
    return dorv_OK;
}

dorv_Result dorv_PauseAction::Tick(vexo_time_t now, vexo_time_t) {
    // A tick after the end must not reach the decrement, where an unsigned 0 would wrap.
    if (IsFinished() || now == mLastCountedTime) {
        return dorv_OK;
    }
    mLastCountedTime = now;
    if (--mTicksLeft == 0) {
        Finish();
    }
    return dorv_OK;
}
