#pragma once

#include "Content/dorv_StreamableTable.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_DataIds.h"
#include "Player/dorv_ISerializable.h"
#include "vexo_OldList.h"
#include "vexo_String.h"

class dorv_AutoUpdateItem;
class dorv_ContentSync;
class dorv_ProgressMatrix;

/// Everything that a scene's items layout file describes: items, auto-updates, face groups and
/// image caches. The scene's memory unit must be current in every call but the queries.
class dorv_ItemContainer : public dorv_ISerializable {
public:
    dorv_ItemContainer() = default;
    ~dorv_ItemContainer() override { Destroy(); }
    dorv_ItemContainer(const dorv_ItemContainer&) = delete;
    dorv_ItemContainer& operator=(const dorv_ItemContainer&) = delete;

    /// `node` stands on the document. Faulty faces, auto-updates and groups are left out.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// Faces are read with their items, so this reads nothing.
    static dorv_Result DeserializeFaceLayouts(vexo_IxNode* /*node*/) { return dorv_OK; }

    /// Places the items on the given rows, or on their load positions for null. The scene's branch
    /// must be current and its geometry table registered.
    void Init(const dorv_ProgressMatrix* positions);
    void ShowContentFirstTime();
    /// Leaves in the caches only what the faces hold, after the GL context was lost.
    void RefreshTexturesCache();
    /// Gives up every image and request; `Init` can follow. It touches no geometry object, and none
    /// may be drawn afterwards until it has been released too.
    void ReleaseResources();
    void Destroy();

    /// Moves each item by the step of its row.
    dorv_Result UpdateContent(const dorv_ProgressMatrix& steps);
    bool IsContentChangeable(const dorv_ProgressMatrix& steps) const;
    /// Reloads the faces with that id, or all for a negative one.
    dorv_Result ForceUpdateContent(int geometryId);
    /// The data index of each row.
    void GetContentRowIds(dorv_ProgressMatrix& rowIds) const;

    /// Runs the clip's auto-updates for a move by `delta` milliseconds; true when it has some and
    /// each of them moved content.
    bool AutoUpdate(const vexo_String& clipName, vexo_uint32 position, vexo_uint32 duration,
                    vexo_int32 delta, bool loop);
    /// Whether none of the clip's auto-updates refuses that move.
    bool IsContentChangeable(const vexo_String& clipName, vexo_uint32 position,
                             vexo_uint32 duration, vexo_int32 delta, bool loop) const;

private:
    dorv_Result DeserializeItems(const vexo_IxNode* data);
    void DeserializeAutoUpdates(const vexo_IxNode* data);
    void DeserializeGroups(const vexo_IxNode* data);
    dorv_Result DeserializeCaches(const vexo_IxNode* data);

    /// The distinct start positions of the non-static items.
    struct Positions;
    /// Where the rows left over, once the rows run out before the positions, go: after the
    /// positions from 0 on, to the positions below 0, nearest the start first.
    class NegativeRemap {
    public:
        NegativeRemap() = default;
        NegativeRemap(const Positions& positions, vexo_int32 rows);
        vexo_int32 operator()(vexo_int32 position) const;

        /// How many rows are left over; the items' limits widen by as many.
        vexo_int32 shift = 0;

    private:
        /// Ascending.
        vexo_OldVector<vexo_int32> mNegatives;
        int64_t mFirst = 0;
    };

    static vexo_int32 PositionOf(const dorv_Item& item, const dorv_ProgressMatrix* matrix);
    /// Gives the row count of the first item whose provider has rows.
    vexo_int32 SurveyPositions(const dorv_ProgressMatrix* matrix, Positions& positions);
    void InitCaches();
    void InitItems(const dorv_ProgressMatrix* positions);
    void BindAutoUpdates();
    vexo_int32 CountRows();
    void SuspendCyclicAtEndOfData(const dorv_ProgressMatrix& steps);
    void ClearCaches();

    vexo_OldVector<dorv_Item*> mItems;
    /// Wrapping is off because, with empty items hidden, the rows have run out.
    bool mCyclicSuspended = false;
    bool mShowEmpty = false;
    bool mCyclic = false;
    /// By clip name.
    vexo_OldHash<vexo_String, vexo_OldList<dorv_AutoUpdateItem*>> mAutoUpdates;
    dorv_ContentSync* mContentSync = nullptr;
    dorv_StaticDPCache* mContentCache = nullptr;
    dorv_StaticDPCache* mDefaultCache = nullptr;
    dorv_Branch mBranch;
    dorv_ItemTable mItemsByGeometry;
    dorv_StreamableTable mStreamables;
    bool mInitialized = false;
};
