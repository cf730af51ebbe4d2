#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Asks the player to drop the active scene, which it does once that scene is idle.
class dorv_UnloadSceneAction
    : public dorv_ConcreteAction<dorv_UnloadSceneAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "unload_scene";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
};
