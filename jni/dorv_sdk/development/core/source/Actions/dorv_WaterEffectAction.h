/*
 * Declares one action for both operations: a start puts the water up and then ticks until it is
 * gone, a stop takes it down at once. Both reach the effect through the shared container in
 * mEffects, so the state that counts is whether the container has an entry, not which action made
 * it.
 */
#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_RunningEffectsContainer.h"
#include "Actions/dorv_SceneShare.h"
#include "Actions/dorv_TickedContinuousAction.h"
#include "Player/dorv_DisplayStateObserver.h"

/// Starts or stops the scene's one water effect. Aborting, finishing or destroying any action of
/// this class ends the effect too, whichever of them started it.
class dorv_WaterEffectAction
    : public dorv_ConcreteAction<dorv_WaterEffectAction, dorv_TickedContinuousAction>,
      public dorv_DisplayStateObserver {
public:
    enum EOperation { kStart = 0, kStop = 1 };

    static constexpr const char* kType = "water_effect";

    dorv_WaterEffectAction() { SetSceneState(dorv_SceneStateManager::kResponsive); }
    dorv_WaterEffectAction(const dorv_WaterEffectAction&) = default;
    dorv_WaterEffectAction& operator=(const dorv_WaterEffectAction&) = default;
    // The qualified name spells out what the language does here anyway: a destructor does not
    // reach an override in a derived class.
    ~dorv_WaterEffectAction() override { dorv_WaterEffectAction::Abort(); }

    EOperation GetOperation() const { return mOperation; }
    void SetOperation(EOperation operation) { mOperation = operation; }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Reports the end even when no water was running.
    void Abort() override;
    void Finish() override { Abort(); }
    bool IsFinished() const override { return mOperation == kStop || !GetWater(); }
    void ReleaseResources() override;

    void OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                           const vexo_Rect& viewport) override;

private:
    static const vexo_String ms_sEffectId;

    VyrnEffect* GetWater() const;
    void StartWater();
    void DeleteWater();
    dorv_EffectEventData MakeRecord() const { return {ms_sEffectId.c_str(), mOperation == kStart}; }

    EOperation mOperation = kStart;
    // Taken in Init. GetWater and Start check it for null before they use the container.
    dorv_SceneShare<dorv_RunningEffectsContainer> mEffects;
};
