/*
 * Collects the notifications of a group's faces and releases their new content together. Each
 * notification adds to that face's total, and the group counts how many faces stand at the highest
 * total. When that count reaches the size of the group, the faces are asked to show what they
 * hold.
 */
#include "Content/dorv_FaceGroup.h"

#include "Content/dorv_Face.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_TextUtils.h"

dorv_Result dorv_FaceGroup::Deserialize(vexo_IxNode* node) {
    const vexo_String list = node->GetAttribute("mesh_list");
    if (list.empty()) {
        dorv_FailAttributeNotFound("mesh_list", "layout_group", "layout_group");
    }
    return DeserializeMeshList(list);
}

dorv_Result dorv_FaceGroup::DeserializeMeshList(const vexo_String& list) {
    mFaces.Clear();
    vexo_ForEachListEntry(list, [this](const vexo_String& entry) {
        mFaces.insert(vexo_atoi(entry.c_str()), FaceData{});
    });
    return dorv_OK;
}

bool dorv_FaceGroup::Notify(int geometryId, dorv_Face* face, vexo_uint32 updateCount) {
    FaceData* entry = mFaces.lookup(geometryId);
    if (entry == nullptr) {
        return false;
    }
    entry->face = face;
    entry->updateCount += updateCount;
    if (entry->updateCount > mHighestCount) {
        // A higher total starts a new round with this face alone in it. With faces A and B, A
        // notifying 1 gives one face of two at total 1, so nothing shows; B notifying 1 makes it
        // two, and both show.
        mHighestCount = entry->updateCount;
        mFacesAtHighestCount = 1;
    } else if (entry->updateCount == mHighestCount) {
        ++mFacesAtHighestCount;
    }
    return mFacesAtHighestCount == mFaces.size() && UpdateAllFaces();
}

bool dorv_FaceGroup::UpdateAllFaces() {
    for (const auto& [id, entry] : mFaces) {
        if (entry.face != nullptr && !entry.face->IsReadyToShowContent()) {
            return false;
        }
    }
    for (const auto& [id, entry] : mFaces) {
        if (entry.face != nullptr && !entry.face->ShowContentImage()) {
            return false;
        }
    }
    return true;
}
