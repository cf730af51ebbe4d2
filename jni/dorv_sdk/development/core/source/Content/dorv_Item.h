#pragma once

#include "Player/dorv_Branch.h"
#include "Player/dorv_ISerializable.h"
#include "vexo_OldVector.h"
#include "vexo_String.h"

class dorv_ContentSync;
class dorv_DataCursor;
class dorv_Face;
class dorv_IDataCursorContsructor;

/// One content slot of the items layout: a set of faces that together show one row of one data
/// provider. An item whose provider was missing at its first initialisation stays without content.
class dorv_Item : public dorv_ISerializable {
public:
    /// A limit this far from 0, or further, is no limit.
    static constexpr vexo_int32 kNoLimit = 1000;
    /// The highest "mat_index": the row ids of a layout, one for each row up to the highest that
    /// an item names, go to the host in one array.
    static constexpr vexo_int32 kLastMatrixIndex = 1023;

    /// Without `showEmpty`, an item that is not cyclic is hidden while it has no row.
    dorv_Item(bool cyclic, bool showEmpty) : mShowEmpty(showEmpty), mCyclic(cyclic) {}
    ~dorv_Item() override { Destroy(); }
    dorv_Item(const dorv_Item&) = delete;
    dorv_Item& operator=(const dorv_Item&) = delete;

    /// Reads an "item" element. Faces that fail are left out. A "mat_index" above kLastMatrixIndex
    /// fails with dorv_XML_ATT_NOT_VALID.
    dorv_Result Deserialize(vexo_IxNode* node) override;

    /// False, with the last-error text set, when the provider does not exist.
    bool CreateDataCursor();
    /// Places the cursor and binds the faces. Serial indices below `lowestSerial` have no data;
    /// `sync` may be null. False without a provider.
    bool Init(vexo_int32 position, vexo_int32 lowestSerial, const dorv_ContentSync* sync);
    bool Init(vexo_int32 lowestSerial, const dorv_ContentSync* sync) {
        return Init(mLoadPosition, lowestSerial, sync);
    }
    void ShowContentFirstTime();
    void ReloadImages2GL();
    /// Gives up images and requests; `Init` can follow.
    void ReleaseResources();
    void Destroy();

    /// Whether there is a row to show, `step` rows from here.
    bool HasData(vexo_int32 step) const;
    /// Whether the step leads to a row, or at least stays within the limits.
    bool IsContentChangeable(vexo_int32 step) const;
    /// False without a cursor.
    bool UpdateContent(vexo_int32 step);
    /// Reloads one face, or all for a negative id. False when no face has the id.
    bool ForceUpdateContent(int geometryId);

    /// What a face shows. False without a cursor, and when no face has the id: the field index is
    /// then -1.
    bool GetContentData(int geometryId, vexo_String* providerId, long* dataIndex,
                        long* fieldIndex) const;
    bool IsCurrentItem(int geometryId) const { return mMeshList.contains(geometryId); }
    /// -1 without a cursor.
    vexo_int32 GetDataIndex() const;
    vexo_int32 GetDataCount() const;
    const vexo_String& GetDataProviderID() const { return mProviderId; }
    const dorv_DataCursor* GetDataCursor() const { return mCursor; }

    /// The item's entry in a progress matrix; -1 when it has none.
    vexo_int32 GetMatrixIdx() const { return mMatrixIndex; }
    vexo_int32 GetLoadPosition() const { return mLoadPosition; }
    bool IsStatic() const { return mStatic; }
    bool IsRenderable() const { return mRenderable; }
    bool IsCyclic() const { return mCyclic; }
    void SetCyclic(bool cyclic) { mCyclic = cyclic; }

    /// The left limit is a serial index; the right one counts from the end of the rows.
    vexo_int32 GetDpLeftLimit() const { return mLeftLimit; }
    vexo_int32 GetDpRightLimit() const { return mRightLimit; }
    void SetDpLeftLimit(vexo_int32 limit) { mLeftLimit = limit; }
    void SetDpRightLimit(vexo_int32 limit) { mRightLimit = limit; }
    /// Sets both limits to those of the layout file plus the shift.
    void ShiftLimits(vexo_int32 shift);

private:
    dorv_Result DeserializeFaces(const vexo_IxNode* node);
    void InitFace(int geometryId, const dorv_ContentSync* sync);
    /// The first face with the id among faces [first, end).
    dorv_Face* FindFace(int geometryId, vexo_uint32 first, vexo_uint32 end) const;
    void SetRenderable(bool renderable);
    bool HidesWhenEmpty() const { return !mShowEmpty && !mCyclic; }
    bool HasDataAt(int64_t serialIndex) const;

    /// The faces of the layout, then those that `Init` adds for meshes that show no content.
    vexo_OldVector<dorv_Face*> mFaces;
    vexo_uint32 mLayoutFaceCount = 0;
    vexo_OldVector<int> mMeshList;
    dorv_DataCursor* mCursor = nullptr;
    /// Where the cursor goes back to: the player's, which outlives its scenes.
    dorv_IDataCursorContsructor* mCursorMaker = nullptr;
    vexo_int32 mMatrixIndex = -1;
    vexo_int32 mLoadPosition = 0;
    vexo_int32 mInitialPosition = -1;
    vexo_int32 mFileLeftLimit = -kNoLimit;
    vexo_int32 mFileRightLimit = kNoLimit;
    vexo_int32 mLeftLimit = -kNoLimit;
    vexo_int32 mRightLimit = kNoLimit;
    bool mShowEmpty;
    bool mRenderable = true;
    bool mCyclic;
    bool mStatic = false;
    vexo_int32 mLowestSerial = 0;
    dorv_Branch mBranch;
    bool mShowDefaultImageOnLoad = true;
    bool mShowContentOnLoad = true;
    vexo_String mProviderId;
};
