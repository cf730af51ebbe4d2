/*
 * Builds the face groups of a layout from its XML nodes and finds the group that observes a given
 * face.
 */
#include "Content/dorv_ContentSync.h"

#include "Content/dorv_FaceGroup.h"
#include "vexo_XmlChildren.h"

dorv_Result dorv_ContentSync::Deserialize(vexo_IxNode* node) {
    for (vexo_IxNode* groupNode : vexo_XmlChildren(node, "layout_group")) {
        auto* group = NativeNew<dorv_FaceGroup>();
        if (group == nullptr) {
            return dorv_CREATION_ERROR;
        }
        const dorv_Result result = group->Deserialize(groupNode);
        // Until the list has taken it, the group has no other owner, so a failed one is deleted
        // here. Groups stored earlier stay until Destroy.
        if (dorv_Failed(result) || !mGroups.push_back(group)) {
            NativeDelete(group);
            return dorv_Failed(result) ? result : dorv_CREATION_ERROR;
        }
    }
    return dorv_OK;
}

void dorv_ContentSync::Destroy() {
    for (dorv_FaceGroup* group : mGroups) {
        NativeDelete(group);
    }
    mGroups.clear();
}

dorv_IContentObserver* dorv_ContentSync::GetContentObserver(int geometryId) const {
    for (dorv_FaceGroup* group : mGroups) {
        if (group->IsFaceIncluded(geometryId)) {
            return group;
        }
    }
    return nullptr;
}
