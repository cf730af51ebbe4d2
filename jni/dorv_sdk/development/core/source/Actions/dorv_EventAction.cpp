/*
 * Looks up the host's event callback at each start and sends it the name and parameter read from
 * the node; with no callback the start still succeeds.
 */
#include "Actions/dorv_EventAction.h"

#include "Player/dorv_Xml.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_EventAction::Deserialize(vexo_IxNode* node) {
    // Read without a check, so an empty parameter is accepted.
    mParameter = node->GetAttribute("param");
    return dorv_ReadRequired(node, "name", "action", kType, mName);
}

dorv_Result dorv_EventAction::Start() {
    VEXO_TRACE(kTraceAction);
    if (const dorv_UserEventCallback* callback = Find(dorv_DATA_USER_EVENT_CALLBACK_ID)) {
        callback->Send(mName.c_str(), const_cast<char*>(mParameter.c_str()));
    }
    return dorv_OK;
}

bool dorv_EventAction::DryRun() const {
    const dorv_UserEventCallback* callback = Find(dorv_DATA_USER_EVENT_CALLBACK_ID);
    return callback && callback->function;
}
