#pragma once

#include "Content/dorv_ProgressMatrix.h"
#include "Player/DORV.h"

/// An event that owns its progress values, so that it can outlive the call that brought it.
class dorv_Event_s {
public:
    dorv_Event_s() = default;
    explicit dorv_Event_s(const dorv_Event& event);
    dorv_Event_s(const dorv_Event_s& other) : dorv_Event_s(other.mEvent) {}
    dorv_Event_s& operator=(const dorv_Event_s& other);

    /// Its progress values point into this object.
    const dorv_Event& GetEvent() const { return mEvent; }
    const dorv_ProgressMatrix& GetProgress() const { return mProgress; }

    /// Makes this drag start where `earlier` did, and cover both movements.
    void ExtendBack(const dorv_Event& earlier);

private:
    void Assign(const dorv_Event& event);

    dorv_Event mEvent;
    dorv_ProgressMatrix mProgress;
};
