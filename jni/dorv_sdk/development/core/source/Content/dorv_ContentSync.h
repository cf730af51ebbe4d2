#pragma once

#include "Player/dorv_ISerializable.h"
#include "vexo_OldList.h"

class dorv_FaceGroup;
class dorv_IContentObserver;

/// Owns the face groups of an items layout.
class dorv_ContentSync : public dorv_ISerializable {
public:
    dorv_ContentSync() = default;
    ~dorv_ContentSync() override { Destroy(); }
    dorv_ContentSync(const dorv_ContentSync&) = delete;
    dorv_ContentSync& operator=(const dorv_ContentSync&) = delete;

    /// Reads a "groups" element, up to the first group that fails.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Destroy();

    /// The first group that includes the id, or null.
    dorv_IContentObserver* GetContentObserver(int geometryId) const;

private:
    vexo_OldList<dorv_FaceGroup*> mGroups;
};
