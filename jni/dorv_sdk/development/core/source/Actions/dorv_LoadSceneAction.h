#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_TickedAction.h"

/// Loads another scene over its own. It ends at its own scene's next tick, which comes only when
/// that scene is active again.
class dorv_LoadSceneAction : public dorv_ConcreteAction<dorv_LoadSceneAction, dorv_TickedAction> {
public:
    static constexpr const char* kType = "load_scene";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    void Abort() override { Finish(); }
    void Finish() override;
    void ReleaseResources() override { Finish(); }

private:
    vexo_String mSceneFile;
};
