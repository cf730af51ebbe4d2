#pragma once

#include "Player/dorv_Branch.h"
#include "Player/dorv_Result.h"

class dorv_TickDispatcher;

/// Something that a scene calls once a frame while it is registered. A copy is not registered.
class dorv_TickObserver {
public:
    dorv_TickObserver() = default;
    dorv_TickObserver(const dorv_TickObserver&) {}
    dorv_TickObserver& operator=(const dorv_TickObserver&) { return *this; }
    virtual ~dorv_TickObserver();

    /// `now` is the scene's tick time and `delta` the time since its last tick, in milliseconds.
    virtual dorv_Result Tick(vexo_time_t now, vexo_time_t delta) = 0;

    /// Opens the branch through which the observer finds its scene.
    void InitTickObserver();
    /// Registers with its own scene. Does nothing when registered, or before InitTickObserver.
    void RegisterForTick();
    void UnregisterForTick();
    /// Also turns false when that scene is released, initialised again or deleted.
    bool IsRegisteredForTick() const { return mDispatcher != nullptr; }

private:
    friend class dorv_TickDispatcher;

    dorv_TickDispatcher* mDispatcher = nullptr;
    dorv_Branch mTickBranch;
};
