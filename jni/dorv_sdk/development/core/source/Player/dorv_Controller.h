#pragma once

#include "Player/dorv_EventQueue.h"
#include "vexo_OldVector.h"

class dorv_IAlgorithm;

/// Queues one player's input until its active scene takes it.
class dorv_Controller {
public:
    /// Registers the scene-state filter, then the drag filter. The player's branch must be current.
    dorv_Controller();
    ~dorv_Controller();
    dorv_Controller(const dorv_Controller&) = delete;
    dorv_Controller& operator=(const dorv_Controller&) = delete;

    /// Takes the filter, which comes from the native allocator.
    void RegisterAlgorithm(dorv_IAlgorithm* filter);

    /// Appends the event, then runs the filters in order until one deals with it.
    void PostEvent(const dorv_Event& event);
    /// Goes past the filters.
    void PostEventAtFront(const dorv_Event& event);
    /// An empty queue gives a default event.
    dorv_Event_s PopEvent();
    bool IsQueueEmpty() const { return mQueue.size() == 0; }
    void ClearQueue() { mQueue.clear(); }
    /// There is nothing to give up ahead of destruction.
    void Release() {}

private:
    void LogQueueSize() const;

    dorv_EventQueue mQueue;
    vexo_OldVector<dorv_IAlgorithm*> mFilters{2};
};
