#include "Actions/dorv_SendDpIndicesAction.h"

#include "Content/dorv_ItemContainer.h"
#include "Content/dorv_ProgressMatrix.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_SendDpIndicesAction::Start() {
    VEXO_TRACE(kTraceAction);
    const dorv_CommonEventCallback* callback = Find(dorv_DATA_COMMON_EVENT_CALLBACK_ID);
    const dorv_ItemContainer* items = Find(dorv_DATA_ITEM_CONTAINER);
    if (!callback || !items) {
        return dorv_ERROR;
    }
    dorv_ProgressMatrix rows;
    items->GetContentRowIds(rows);
    dorv_RowIdsEventData record{rows.empty() ? nullptr : rows.begin(), rows.size()};
    callback->Send(kCommonRowIds, &record);
    return dorv_OK;
}
