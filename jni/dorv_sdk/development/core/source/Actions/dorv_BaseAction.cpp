/*
 * Reads the two reporting flags of an action and forwards its start and end events to the host's
 * callback, found through the action's branch. An event is dropped when its flag is off or no
 * callback is found.
 */
#include "Actions/dorv_BaseAction.h"

#include "Player/dorv_Xml.h"

void dorv_BaseAction::DeserializeEventFlags(const vexo_IxNode* node) {
    mPreEvent = dorv_ReadFlag(node, "preevent");
    mPostEvent = dorv_ReadFlag(node, "postevent");
}

void dorv_BaseAction::SendPreEvent(dorv_ActionEvent code, void* record) const {
    if (mPreEvent) {
        SendFlowEvent(code, record);
    }
}

void dorv_BaseAction::SendPostEvent(dorv_ActionEvent code, void* record) const {
    if (mPostEvent) {
        SendFlowEvent(code, record);
    }
}

void dorv_BaseAction::SendFlowEvent(dorv_ActionEvent code, void* record) const {
    if (const dorv_FlowEventCallback* callback = Find(dorv_DATA_FLOW_EVENT_CALLBACK_ID)) {
        callback->Send(code, record);
    }
}
