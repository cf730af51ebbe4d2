#pragma once

#include "Player/dorv_Branch.h"
#include "Player/dorv_IAlgorithm.h"

/// Drops input while the active scene is busy, and has it interrupt the actions that allow it.
class dorv_SceneStateAlgoritm : public dorv_IAlgorithm {
public:
    /// The player's branch must be current.
    void Init(dorv_EventQueue* queue) override;
    bool Run() override;

private:
    dorv_EventQueue* mQueue = nullptr;
    dorv_Branch mBranch;
};
