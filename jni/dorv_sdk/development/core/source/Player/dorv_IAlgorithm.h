#pragma once

class dorv_EventQueue;

/// A filter that may merge or drop the event just posted.
class dorv_IAlgorithm {
public:
    virtual ~dorv_IAlgorithm() = default;

    /// The queue is borrowed, and outlives the filter.
    virtual void Init(dorv_EventQueue* queue) = 0;
    /// True when the filter has dealt with the newest event, so that later filters do not run.
    virtual bool Run() = 0;
};
