/*
 * Joins touch movements while they wait in the queue. When the newest event is a drag, the search
 * runs back past other gestures to an earlier drag. If the two meet, the newest absorbs the
 * earlier one, which is erased.
 */
#include "Player/dorv_AlgorithmEatDrag.h"

#include "Player/dorv_EventLog.h"
#include "Player/dorv_EventQueue.h"

namespace {

bool isDrag(const dorv_Event_s& queued) {
    return queued.GetEvent().gesture == kGestureDrag;
}

// A drag at (10,20) with delta (5,0) is continued by one at (15,20). The 64-bit sums cannot
// overflow.
bool continues(const dorv_Event& drag, const dorv_Event& earlier) {
    return int64_t{earlier.x} + earlier.dx == drag.x && int64_t{earlier.y} + earlier.dy == drag.y;
}

} // namespace

bool dorv_AlgorithmEatDrag::Run() {
    dorv_Event_s* newest = mQueue->back();
    if (newest == nullptr || !isDrag(*newest)) {
        return false;
    }
    dorv_EventQueue::Iterator earlier = mQueue->end();
    do {
        if (--earlier == dorv_EventQueue::Iterator()) {
            return false;
        }
    } while (!isDrag(*earlier));

    if (continues(newest->GetEvent(), earlier->GetEvent())) {
        newest->ExtendBack(earlier->GetEvent());
        DORV_LOG_EVENT_BRIEFLY("Erase event %s pos(%d,%d) delta(%d,%d)", earlier->GetEvent());
        DORV_LOG_EVENT_BRIEFLY("Last Event updated to %s pos(%d,%d) delta(%d,%d)",
                               newest->GetEvent());
        mQueue->erase(earlier);
    }
    // True even when the drags do not meet, which ends the controller's run of filters.
    return true;
}
