#include "Actions/dorv_TouchEffectsAction.h"

#include "Core/VyrnNumeric.h"
#include "Effects/VyrnEffectManager.h"
#include "Player/dorv_Errors.h"
#include "Scene/dorv_Scene.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_TouchEffectsAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    const vexo_String operation = node->GetAttribute("operation");
    if (operation != "touch" && operation != "drag") {
        return dorv_FailAttributeNotValid("operation", kType);
    }
    mOperation = operation == "touch" ? kTouch : kDrag;
    return dorv_OK;
}

dorv_Result dorv_TouchEffectsAction::Start() {
    VEXO_TRACE(kTraceEffectAction);
    const vexo_Point2d<int> point = GetCoordinates();
    dorv_TouchEffectEventData record{mOperation};
    SendPreEvent(kFlowTouchEffectStarted, &record);
    VyrnEffectManager::Instance()->handleEvent(mOperation, point.x, point.y);
    UpdateGLChangesObserver();
    SendPostEvent(kFlowTouchEffectFinished, &record);
    return dorv_OK;
}

vexo_Point2d<int> dorv_TouchEffectsAction::GetCoordinates() const {
    const dorv_Scene* scene = GetScene();
    if (!scene || mOperation == kNone) {
        return {};
    }
    const dorv_Event& event = scene->GetCurrentEvent();
    if (mOperation == kTouch) {
        return {event.x, event.y};
    }
    return {wrappingSubtract(0, event.dx), 0};
}
