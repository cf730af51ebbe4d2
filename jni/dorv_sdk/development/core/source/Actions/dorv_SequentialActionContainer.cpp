#include "Actions/dorv_SequentialActionContainer.h"

#include "vexo_StackTrace.h"

dorv_Result dorv_SequentialActionContainer::Start() {
    VEXO_TRACE(kTraceAction);
    Abort();
    if (GetChildren().empty()) {
        return dorv_OK;
    }
    mCurrent = 0;
    RegisterForTick();
    const dorv_Result first = GetCurrent()->Start();
    const dorv_Result rest = Tick(0, 0);
    return dorv_Failed(rest) ? rest : first;
}

dorv_Result dorv_SequentialActionContainer::Tick(vexo_time_t, vexo_time_t) {
    dorv_Result result = dorv_OK;
    while (!IsFinished() && GetCurrent()->IsFinished()) {
        if (mCurrent + 1 == GetChildren().size()) {
            SetFinished();
            break;
        }
        ++mCurrent;
        const dorv_Result started = GetCurrent()->Start();
        if (dorv_Failed(started)) {
            result = started;
        }
    }
    return result;
}

void dorv_SequentialActionContainer::Abort() {
    if (!IsFinished()) {
        GetCurrent()->Abort();
        SetFinished();
    }
}

void dorv_SequentialActionContainer::Finish() {
    if (!IsFinished()) {
        GetCurrent()->Finish();
        Tick(0, 0);
    }
}
