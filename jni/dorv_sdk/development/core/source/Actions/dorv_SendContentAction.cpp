#include "Actions/dorv_SendContentAction.h"

#include "Content/dorv_Item.h"
#include "Player/dorv_Xml.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_SendContentAction::Deserialize(vexo_IxNode* node) {
    return dorv_ReadRequired(node, "id", "action", kType, mId);
}

dorv_Result dorv_SendContentAction::Start() {
    VEXO_TRACE(kTraceAction);
    const dorv_CommonEventCallback* callback = Find(dorv_DATA_COMMON_EVENT_CALLBACK_ID);
    dorv_Item* item = FindTouchedItem();
    vexo_String providerId;
    long dataIndex = 0;
    long fieldIndex = 0;
    if (!callback || !item ||
        !item->GetContentData(*Find(dorv_DATA_LAST_INTERSECTED_GEOMETRY_ID), &providerId,
                              &dataIndex, &fieldIndex)) {
        return dorv_ERROR;
    }
    dorv_ContentTouchedEventData record{providerId.c_str(), dataIndex, fieldIndex, mId.c_str()};
    callback->Send(kCommonContentTouched, &record);
    return dorv_OK;
}

bool dorv_SendContentAction::DryRun() const {
    const dorv_CommonEventCallback* callback = Find(dorv_DATA_COMMON_EVENT_CALLBACK_ID);
    return callback && callback->function && FindTouchedItem();
}

dorv_Item* dorv_SendContentAction::FindTouchedItem() const {
    const int* geometryId = Find(dorv_DATA_LAST_INTERSECTED_GEOMETRY_ID);
    const dorv_ItemTable* items = Find(dorv_DATA_GEOMETRY_2_ITEM_TABLE_ID);
    return geometryId && items ? items->find(*geometryId) : nullptr;
}
