/*
 * Runs the water effect under one fixed id in the running-effects container and in
 * VyrnEffectManager. Start adds the effect and registers for ticks, while Tick does no drawing and
 * just watches for the end. Abort deletes the effect, unregisters and reports the end. The effect
 * is looked up through GetWater each time and never kept in a member, so a removal by another
 * action shows at the next tick.
 */
#include "Actions/dorv_WaterEffectAction.h"

#include "Effects/VyrnEffectManager.h"
#include "Effects/VyrnWaterEffect.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

namespace {

// The water is drawn over whichever scene is active and resized outside any, so all that it
// allocates lies in the engine's own memory unit.
void fitToDisplay(VyrnEffect& water) {
    const EngineUnitScope engineUnit;
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    water.init(static_cast<int>(display->GetDisplayWidth()),
               static_cast<int>(display->GetDisplayHeight()));
}

} // namespace

const vexo_String dorv_WaterEffectAction::ms_sEffectId = "water";

dorv_Result dorv_WaterEffectAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    const vexo_String operation = node->GetAttribute("operation");
    if (operation != "start" && operation != "stop") {
        return dorv_FailAttributeNotValid("operation", kType);
    }
    SetOperation(operation == "start" ? kStart : kStop);
    return dorv_OK;
}

void dorv_WaterEffectAction::Init() {
    dorv_TickedContinuousAction::Init();
    mEffects.Take();
}

dorv_Result dorv_WaterEffectAction::Start() {
    VEXO_TRACE(kTraceEffectAction);
    dorv_EffectEventData record = MakeRecord();
    SendPreEvent(kFlowWaterEffectStarted, &record);
    // A start while water is running, or a stop without any, has sent its started event by now and
    // changes nothing else.
    if (mOperation == kStart && mEffects.Get() && !GetWater()) {
        StartWater();
    } else if (mOperation == kStop && GetWater()) {
        Abort();
    }
    return dorv_OK;
}

dorv_Result dorv_WaterEffectAction::Tick(vexo_time_t, vexo_time_t) {
    if (IsFinished()) {
        Unregister();
    } else {
        UpdateGLChangesObserver();
    }
    return dorv_OK;
}

void dorv_WaterEffectAction::Abort() {
    DeleteWater();
    Unregister();
    dorv_EffectEventData record = MakeRecord();
    SendPostEvent(kFlowWaterEffectFinished, &record);
}

void dorv_WaterEffectAction::ReleaseResources() {
    // An action that is no longer ticking leaves the effect alone here, as another action may have
    // started it.
    if (IsRegisteredForTick() && GetWater()) {
        Abort();
    }
    Unregister();
}

void dorv_WaterEffectAction::OnViewPortChanged(unsigned long, unsigned long, const vexo_Rect&) {
    if (IsRegisteredForTick() && GetWater()) {
        fitToDisplay(*GetWater());
    }
}

VyrnEffect* dorv_WaterEffectAction::GetWater() const {
    const dorv_RunningEffectsContainer* effects = mEffects.Get();
    return effects ? effects->GetEffect(ms_sEffectId) : nullptr;
}

void dorv_WaterEffectAction::StartWater() {
    const EngineUnitScope engineUnit;
    VyrnEffect* water = new VyrnWaterEffect;
    if (!water) {
        return;
    }
    mEffects.Get()->AddEffect(ms_sEffectId, water);
    // The effect gets its size before the manager does get hold of it, so the manager never holds
    // one without dimensions.
    fitToDisplay(*water);
    VyrnEffectManager::Instance()->addEffect(water);
    Register();
    UpdateGLChangesObserver();
}

void dorv_WaterEffectAction::DeleteWater() {
    VyrnEffect* water = GetWater();
    if (!water) {
        return;
    }
    // The entry goes first, so that GetWater cannot hand out a dying effect, and the manager lets
    // go before the delete.
    mEffects.Get()->RemoveEffect(ms_sEffectId);
    const EngineUnitScope engineUnit;
    VyrnEffectManager::Instance()->removeEffect(water);
    delete water;
    UpdateGLChangesObserver();
}
