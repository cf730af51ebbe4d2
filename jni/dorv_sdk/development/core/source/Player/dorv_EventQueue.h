#pragma once

#include "Player/dorv_Event_s.h"
#include "vexo_OldList.h"

/// The events that await a scene, oldest first.
class dorv_EventQueue {
public:
    using Iterator = vexo_OldList<dorv_Event_s>::iterator;

    vexo_uint32 size() const { return mEvents.size(); }
    /// Null when there is no such event.
    dorv_Event_s* first() { return mEvents.empty() ? nullptr : &mEvents.front(); }
    dorv_Event_s* back() { return mEvents.empty() ? nullptr : &mEvents.back(); }
    dorv_Event_s* operator[](int index);

    /// False when memory has run out.
    bool push_back(const dorv_Event_s& event) { return mEvents.push_back(event); }
    bool push_first(const dorv_Event_s& event) { return mEvents.push_front(event); }
    /// Removes the first event, if any.
    void pop() { mEvents.pop_front(); }
    /// Leaves `position` on the following event.
    void erase(Iterator& position) { ++mEvents.erase(position); }
    void clear() { mEvents.clear(); }

    /// On the first event and on the last, not past it. A step beyond either gives `Iterator()`.
    Iterator begin() { return mEvents.begin(); }
    Iterator end() { return mEvents.last(); }

private:
    vexo_OldList<dorv_Event_s> mEvents;
};
