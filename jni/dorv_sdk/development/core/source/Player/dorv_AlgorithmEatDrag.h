#pragma once

#include "Player/dorv_IAlgorithm.h"

/// Merges a drag into the one before it when it starts where that one ended, so that a slow frame
/// does not leave the scene trailing behind the finger.
class dorv_AlgorithmEatDrag : public dorv_IAlgorithm {
public:
    void Init(dorv_EventQueue* queue) override { mQueue = queue; }
    bool Run() override;

private:
    dorv_EventQueue* mQueue = nullptr;
};
