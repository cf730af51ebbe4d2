/*
 * Starts all children in one go, lists those still running, and ends once that list is empty. A
 * tick here does not tick the children; it only looks at which of them have ended.
 */
#include "Actions/dorv_ParallelActionContainer.h"

#include "Player/dorv_Xml.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_ParallelActionContainer::Deserialize(vexo_IxNode* node) {
    SetFinishWithFirst(dorv_ReadFlag(node, "finish_with_first"));
    return DeserializeChildren(node, kType);
}

dorv_Result dorv_ParallelActionContainer::Start() {
    VEXO_TRACE(kTraceAction);
    // Ends a run that is still open, while its state is intact; otherwise it does nothing.
    Abort();
    mRun.running.clear();
    mRun.finishing = false;
    RegisterForTick();

    dorv_Result result = dorv_OK;
    for (dorv_IAction* child : GetChildren()) {
        const dorv_Result started = child->Start();
        if (dorv_Failed(started)) {
            // A failure does not keep the remaining children from starting, and the last one is
            // returned.
            result = started;
        }
        if (!child->IsFinished()) {
            mRun.running.push_back(child);
        }
    }
    EndWhenDue();
    return result;
}

dorv_Result dorv_ParallelActionContainer::Tick(vexo_time_t, vexo_time_t) {
    if (!IsFinished()) {
        ReviewRunningChildren();
        EndWhenDue();
    }
    return dorv_OK;
}

void dorv_ParallelActionContainer::Abort() {
    if (IsFinished()) {
        return;
    }
    for (dorv_IAction* child : GetChildren()) {
        child->Abort();
    }
    SetFinished();
}

void dorv_ParallelActionContainer::Finish() {
    if (!IsFinished()) {
        mRun.finishing = true;
        Tick(0, 0);
    }
}

void dorv_ParallelActionContainer::ReviewRunningChildren() {
    // Finishing a child may restart this container, so the running list is not safe to walk.
    for (dorv_IAction* child : GetChildren()) {
        if (mRun.finishing && !child->IsFinished() && mRun.running.contains(child)) {
            child->Finish();
        }
        if (child->IsFinished()) {
            mRun.running.removeAt(mRun.running.indexOf(child));
        }
    }
}

void dorv_ParallelActionContainer::EndWhenDue() {
    if (mRun.running.empty()) {
        SetFinished();
    } else if (mFinishWithFirst && !mRun.finishing && mRun.running.size() < GetChildren().size()) {
        // If one of 3 children ends at once, 2 < 3 finishes the other two, even within Start.
        // Finish comes back here through Tick, and the finishing flag keeps that from recursing.
        Finish();
    }
}
