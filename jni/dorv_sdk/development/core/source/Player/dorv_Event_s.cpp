/*
 * Copies an event together with its progress values, and merges an earlier drag into a later one.
 */
#include "Player/dorv_Event_s.h"

#include "Core/VyrnNumeric.h"

dorv_Event_s::dorv_Event_s(const dorv_Event& event) {
    Assign(event);
}

dorv_Event_s& dorv_Event_s::operator=(const dorv_Event_s& other) {
    // Without this check, Assign would refill mProgress from its own storage.
    if (this != &other) {
        Assign(other.mEvent);
    }
    return *this;
}

void dorv_Event_s::Assign(const dorv_Event& event) {
    mProgress.Init(event.progressValues, event.progressCount);
    mEvent = event;
    // The assignment above copied the source's pointer too; it must be redirected to mProgress, or
    // it would dangle once the source is gone.
    mEvent.progressCount = mProgress.size();
    mEvent.progressValues = mProgress.size() != 0 ? mProgress.begin() : nullptr;
}

void dorv_Event_s::ExtendBack(const dorv_Event& earlier) {
    mEvent.x = earlier.x;
    mEvent.y = earlier.y;
    // Movements add up: dx 5 after an earlier dx 3 gives 8.
    mEvent.dx = wrappingAdd(mEvent.dx, earlier.dx);
    mEvent.dy = wrappingAdd(mEvent.dy, earlier.dy);
}
