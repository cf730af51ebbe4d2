#pragma once

#include "Content/dorv_IContentObserver.h"
#include "Player/dorv_ISerializable.h"
#include "vexo_OldHash.h"

/// Holds the new content of its faces back until all have been updated equally often and are
/// ready, and then shows it in one frame.
class dorv_FaceGroup : public dorv_IContentObserver, public dorv_ISerializable {
public:
    /// Reads a "layout_group" element. One without a list sets the last-error text and succeeds.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result DeserializeMeshList(const vexo_String& list);

    bool IsFaceIncluded(int geometryId) const { return mFaces.contains(geometryId); }

    bool Notify(int geometryId, dorv_Face* face, vexo_uint32 updateCount) override;
    /// False, and nothing is shown, while any face waits for its provider.
    bool UpdateAllFaces();

private:
    struct FaceData {
        /// Borrowed; null until the face first notifies.
        dorv_Face* face = nullptr;
        vexo_uint32 updateCount = 0;
    };

    vexo_OldHash<long, FaceData> mFaces;
    vexo_uint32 mHighestCount = 0;
    vexo_uint32 mFacesAtHighestCount = 0;
};
