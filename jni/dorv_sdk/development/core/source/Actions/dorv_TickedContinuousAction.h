#pragma once

#include "Actions/dorv_ContinuousAction.h"
#include "Scene/dorv_TickObserver.h"

/// A continuous action that is ticked for as long as it keeps its scene busy.
class dorv_TickedContinuousAction : public dorv_ContinuousAction, public dorv_TickObserver {
public:
    void Init() override {
        dorv_ContinuousAction::Init();
        InitTickObserver();
    }

protected:
    void Register() {
        RegisterForTick();
        RegisterToScene();
    }

    void Unregister() {
        UnregisterForTick();
        UnregisterToScene();
    }
};
