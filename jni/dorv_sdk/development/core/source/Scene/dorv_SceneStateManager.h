#pragma once

#include "vexo_Types.h"

#include <array>

/// How busy a scene is: the most important state that a running action holds.
class dorv_SceneStateManager {
public:
    /// By importance: kInterruptible, kBlocking, kResponsive, kIdle.
    enum ESceneState : vexo_int32 {
        kIdle = 0,
        /// Input is still handled.
        kResponsive = 1,
        /// Input is dropped, and interrupts the actions that hold this state.
        kInterruptible = 2,
        /// Input is dropped.
        kBlocking = 3,
    };

    /// Forgets every holder.
    void ZeroState() { mHolders = {}; }
    /// Adds a holder of the state.
    void SetState(ESceneState state);
    /// Takes one holder of the state away, if it has any.
    void ReleaseState(ESceneState state);
    ESceneState GetState() const;
    bool AcceptsInput() const { return GetState() < kInterruptible; }

private:
    std::array<vexo_uint32, kBlocking + 1> mHolders{};
};
