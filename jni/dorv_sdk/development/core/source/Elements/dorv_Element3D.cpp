#include "Elements/dorv_Element3D.h"

#include <cstdio>

#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"
#include "vexo_TextUtils.h"

void dorv_Element3D::RemoveMeshId(unsigned long id) {
    if (HasReaction(id)) {
        mMeshIds.remove(id);
    }
}

dorv_Result dorv_Element3D::DeserializeMeshIdList(const vexo_String& list) {
    dorv_Result result = dorv_XML_BAD_VALUE_FORMAT;
    vexo_ForEachListEntry(list, [&](const vexo_String& id) {
        AddMeshId(static_cast<unsigned long>(vexo_atoi(id.c_str())));
        result = dorv_OK;
    });
    return result;
}

vexo_String dorv_Element3D::SerializeMeshIdList() const {
    vexo_String list = "id_list ";
    for (const auto& entry : mMeshIds) {
        char id[sizeof "-9223372036854775808;"];
        std::snprintf(id, sizeof id, "%ld;", static_cast<long>(entry.first));
        list += id;
    }
    return list;
}

dorv_Result dorv_Element3D::Deserialize(vexo_IxNode* node) {
    if (!node || !node->HasNode()) {
        return dorv_OK;
    }
    const vexo_String ids = node->GetAttribute("id_list");
    if (dorv_Failed(DeserializeMeshIdList(ids))) {
        const dorv_Result result =
            dorv_FailBadValue(ids.c_str(), "id_list", "element", "List of IDs delimitted by '");
        FailNoAction();
        return result;
    }
    DeserializeConditions(node);
    return DeserializeAction(node);
}

dorv_Result dorv_Element3D::React() {
    VEXO_TRACE(kTrace3D);
    return StartAction();
}

bool dorv_Element3D::GetInteractableGeometryIds(
    vexo_OldHash<long, dorv_IGeometryObject*>& table) const {
    for (const auto& entry : mMeshIds) {
        table[static_cast<long>(entry.first)] = nullptr;
    }
    return !mMeshIds.empty();
}
