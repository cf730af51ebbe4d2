#pragma once

#include "Actions/dorv_BaseAction.h"
#include "Actions/dorv_Transient.h"
#include "Scene/dorv_SceneStateManager.h"

/// An action that keeps its scene busy from its start to its end.
class dorv_ContinuousAction : public dorv_BaseAction {
public:
    enum EInterruptAction { kInterruptFinish = 0, kInterruptAbort = 1, kInterruptStop = 2 };

    dorv_ContinuousAction() = default;
    dorv_ContinuousAction(const dorv_ContinuousAction&) = default;
    dorv_ContinuousAction& operator=(const dorv_ContinuousAction&) = default;
    ~dorv_ContinuousAction() override { UnregisterToScene(); }

    /// The state that the action holds while it is registered. It must not change meanwhile.
    virtual dorv_SceneStateManager::ESceneState GetSceneState() const { return mSceneState; }
    void SetSceneState(dorv_SceneStateManager::ESceneState state) { mSceneState = state; }

    /// The scene calls this on new input, if the action is interruptable.
    virtual void Interrupt();
    bool IsInterruptable() const {
        return GetSceneState() == dorv_SceneStateManager::kInterruptible;
    }
    void SetOnInterruptAction(EInterruptAction action) { mInterruptAction = action; }

    /// Each does nothing when repeated.
    void RegisterToScene();
    void UnregisterToScene();

protected:
    EInterruptAction GetOnInterruptAction() const { return mInterruptAction; }
    /// Reads "on_interrupt". `typeName` goes into the error text.
    dorv_Result DeserializeOnInterrupt(const vexo_IxNode* node, const char* typeName);

private:
    struct Registration {
        dorv_Scene* scene = nullptr;
    };

    dorv_SceneStateManager::ESceneState mSceneState = dorv_SceneStateManager::kBlocking;
    EInterruptAction mInterruptAction = kInterruptFinish;
    dorv_Transient<Registration> mRegistration;
};
