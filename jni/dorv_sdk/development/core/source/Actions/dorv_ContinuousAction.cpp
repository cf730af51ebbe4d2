/*
 * Ties an action's run to its scene and turns the "on_interrupt" word into a scene state and a way
 * to end. The scene used for registering is remembered, so unregistering goes to that same scene
 * whatever GetScene returns by then.
 */
#include "Actions/dorv_ContinuousAction.h"

#include "Player/dorv_Errors.h"
#include "Scene/dorv_Scene.h"
#include "vexo_IxNode.h"

void dorv_ContinuousAction::Interrupt() {
    if (mInterruptAction == kInterruptFinish) {
        Finish();
    } else {
        // kInterruptStop lands here too, so without an override a stop is an abort.
        Abort();
    }
}

void dorv_ContinuousAction::RegisterToScene() {
    dorv_Scene* scene = GetScene();
    // A remembered scene means that the action is already registered, so a second call must not
    // add it again.
    if (scene && !mRegistration.scene) {
        mRegistration.scene = scene;
        scene->RegisterAction(this);
    }
}

void dorv_ContinuousAction::UnregisterToScene() {
    if (mRegistration.scene) {
        mRegistration.scene->UnregisterAction(this);
        mRegistration.Reset();
    }
}

dorv_Result dorv_ContinuousAction::DeserializeOnInterrupt(const vexo_IxNode* node,
                                                          const char* typeName) {
    static constexpr struct {
        const char* name;
        dorv_SceneStateManager::ESceneState state;
        EInterruptAction action;
    } kModes[] = {
        {"ignore", dorv_SceneStateManager::kBlocking, kInterruptFinish},
        {"continue", dorv_SceneStateManager::kResponsive, kInterruptFinish},
        {"finish", dorv_SceneStateManager::kInterruptible, kInterruptFinish},
        {"abort", dorv_SceneStateManager::kInterruptible, kInterruptAbort},
        {"stop", dorv_SceneStateManager::kInterruptible, kInterruptStop},
    };

    const vexo_String name = node->GetAttribute("on_interrupt");
    for (const auto& mode : kModes) {
        if (name == mode.name) {
            mSceneState = mode.state;
            mInterruptAction = mode.action;
            return dorv_OK;
        }
    }
    // An empty value keeps the state and action set before; an unknown word is an error.
    return name.empty() ? dorv_OK : dorv_FailAttributeNotValid("on_interrupt", typeName);
}
