#include "Actions/dorv_RefreshContentAction.h"

#include "Content/dorv_ItemContainer.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_Scene.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_RefreshContentAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    mForceRefresh = dorv_ReadFlag(node, "force_refresh");
    mLastTouchedOnly = dorv_ReadFlag(node, "last_touched_only");
    const int geometryId = node->GetIntAttribute("geometry_id");
    mGeometryId = geometryId > 0 ? geometryId : kAllGeometry;
    return dorv_OK;
}

dorv_Result dorv_RefreshContentAction::Start() {
    VEXO_TRACE(kTraceContentAction);
    dorv_Scene* scene = GetScene();
    dorv_ItemContainer* items = Find(dorv_DATA_ITEM_CONTAINER);
    if (!scene || !items) {
        return dorv_OK;
    }
    dorv_Result result = dorv_OK;
    if (scene->IsProgressMatrixAvailable()) {
        SendPreEvent(kFlowContentRefreshStarted);
        result = items->UpdateContent(scene->PopProgressMatrix());
        SendPostEvent(kFlowContentRefreshFinished);
    }
    if (mForceRefresh) {
        items->ForceUpdateContent(mLastTouchedOnly ? scene->GetLastPressedMeshId() : mGeometryId);
    }
    return result;
}
