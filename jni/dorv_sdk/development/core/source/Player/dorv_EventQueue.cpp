/*
 * Finds an event by walking the list from the oldest; a negative index matches nothing.
 */
#include "Player/dorv_EventQueue.h"

dorv_Event_s* dorv_EventQueue::operator[](int index) {
    for (dorv_Event_s& event : mEvents) {
        if (index-- == 0) {
            return &event;
        }
    }
    return nullptr;
}
