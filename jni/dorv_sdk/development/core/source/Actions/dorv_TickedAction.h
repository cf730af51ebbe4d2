#pragma once

#include "Actions/dorv_BaseAction.h"
#include "Scene/dorv_TickObserver.h"

/// An action that runs over several ticks without making its scene busy. It is running for exactly
/// as long as it is registered for ticks.
class dorv_TickedAction : public dorv_BaseAction, public dorv_TickObserver {
public:
    void Init() override {
        dorv_BaseAction::Init();
        InitTickObserver();
    }

    bool IsFinished() const override { return !IsRegisteredForTick(); }
};
