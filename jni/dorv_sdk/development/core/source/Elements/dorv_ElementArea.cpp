#include "Elements/dorv_ElementArea.h"

#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_ElementArea::Deserialize(vexo_IxNode* node) {
    if (!node || !node->HasNode()) {
        return dorv_OK;
    }
    return dorv_Failed(DeserializeConditions(node)) ? FailNoAction() : DeserializeAction(node);
}

dorv_Result dorv_ElementArea::React() {
    VEXO_TRACE(kTraceArea);
    return StartAction();
}
