/*
 * Holds input events between the host and the scene. Posting appends an event and lets the filters
 * rework the queue, and popping hands out the front one. The filters share the queue by pointer
 * and are owned here.
 */
#include "Player/dorv_Controller.h"

#include "Player/dorv_AlgorithmEatDrag.h"
#include "Player/dorv_EventLog.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_SceneStateAlgoritm.h"

dorv_Controller::dorv_Controller() {
    RegisterAlgorithm(NativeNew<dorv_SceneStateAlgoritm>());
    RegisterAlgorithm(NativeNew<dorv_AlgorithmEatDrag>());
}

dorv_Controller::~dorv_Controller() {
    for (dorv_IAlgorithm* filter : mFilters) {
        NativeDelete(filter);
    }
}

void dorv_Controller::RegisterAlgorithm(dorv_IAlgorithm* filter) {
    // Ownership passes even on failure, so a filter that cannot be stored is deleted here.
    if (filter == nullptr || !mFilters.push_back(filter)) {
        NativeDelete(filter);
        return;
    }
    filter->Init(&mQueue);
}

void dorv_Controller::PostEvent(const dorv_Event& event) {
    DORV_LOG_EVENT("PostEvent %s pos(%d,%d) delta(%d,%d) pivot(%f,%f,%f) angle(%f) speed(%f)",
                   event);
    // The event goes in first because the drag filter examines the queue's last entry. If it
    // cannot be stored, running the filters would only rework older events.
    if (!mQueue.push_back(dorv_Event_s(event))) {
        return;
    }
    for (dorv_IAlgorithm* filter : mFilters) {
        if (filter->Run()) {
            break;
        }
    }
    LogQueueSize();
}

void dorv_Controller::PostEventAtFront(const dorv_Event& event) {
    mQueue.push_first(dorv_Event_s(event));
}

dorv_Event_s dorv_Controller::PopEvent() {
    if (IsQueueEmpty()) {
        return {};
    }
    // Copied out because pop removes the entry.
    dorv_Event_s first = *mQueue.first();
    mQueue.pop();
    DORV_LOG_EVENT("PopEvent %s pos(%d,%d) delta(%d,%d) pivot(%f,%f,%f) angle(%f) speed(%f)",
                   first.GetEvent());
    LogQueueSize();
    return first;
}

void dorv_Controller::LogQueueSize() const {
    VEXO_LOG_INFO(kControllerLogTag, kLogController, "# Events in Queue - %d", mQueue.size());
}
