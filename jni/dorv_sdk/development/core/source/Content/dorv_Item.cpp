/*
 * Reads an item from the layout, binds its faces to one data cursor and steps that cursor through
 * the provider's rows. Deserialize fills the settings and the layout's faces; Init then obtains
 * the cursor and hands it to the faces named in the mesh list; UpdateContent moves it and lets the
 * faces request the new row or fall back to their default image. The faces share one array, split
 * at mLayoutFaceCount: those of the layout in front, those added by Init behind. Destroy gives the
 * cursor back to the maker that it came from.
 */
#include "Content/dorv_Item.h"

#include <algorithm>

#include "Content/dorv_ContentSync.h"
#include "Content/dorv_DataCursor.h"
#include "Content/dorv_Face.h"
#include "Content/dorv_IDataCursorContsructor.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "vexo_TextUtils.h"
#include "vexo_XmlChildren.h"

namespace {

/// A missing or empty attribute keeps the flag as it is.
void readOnLoadFlag(const vexo_IxNode* node, const char* attribute, bool& flag) {
    const vexo_String text = node->GetAttribute(attribute);
    if (!text.empty()) {
        flag = vexo_atoi(text.c_str()) != 0;
    }
}

} // namespace

dorv_Result dorv_Item::Deserialize(vexo_IxNode* node) {
    mStatic = node->GetAttribute("static") == "1";
    if (!mStatic) {
        // A negative row would index no matrix entry.
        mMatrixIndex = std::max(node->GetIntAttribute("mat_index"), -1);
        if (mMatrixIndex > kLastMatrixIndex) {
            return dorv_FailAttributeNotValid("mat_index", "item");
        }
    }
    const vexo_String meshList = node->GetAttribute("mesh_list");
    mProviderId = node->GetAttribute("dp_name");
    mLoadPosition = node->GetIntAttribute("dp_pos");
    mFileLeftLimit = node->GetIntAttribute("dp_left_limit");
    mFileRightLimit = node->GetIntAttribute("dp_right_limit");
    // A shift of 0 copies the limits just read into the ones that IsContentChangeable tests.
    ShiftLimits(0);
    mMeshList.clear();
    vexo_ForEachListEntry(meshList, [this](const vexo_String& entry) {
        mMeshList.push_back(vexo_atoi(entry.c_str()));
    });

    // A failure here is returned only after the on-load flags have been read as well.
    const dorv_Result result = DeserializeFaces(node);
    readOnLoadFlag(node, "show_default_image_on_load", mShowDefaultImageOnLoad);
    readOnLoadFlag(node, "show_content_on_load", mShowContentOnLoad);
    return result;
}

dorv_Result dorv_Item::DeserializeFaces(const vexo_IxNode* node) {
    vexo_XmlChildren layouts(node, "layout");
    if (layouts.empty()) {
        return dorv_FailNodeNotFound("layout", "item");
    }
    for (vexo_IxNode* layout : layouts) {
        auto* face = NativeNew<dorv_Face>();
        if (face == nullptr) {
            return dorv_CREATION_ERROR;
        }
        // One bad layout costs only its own face; the loop goes on with the next.
        if (dorv_Failed(face->Deserialize(layout)) || !mFaces.push_back(face)) {
            NativeDelete(face);
        }
    }
    mLayoutFaceCount = mFaces.size();
    return dorv_OK;
}

// The shift is applied to the file's limits, not the current ones, so shifts do not add up: with a
// file limit of 2, a shift of 3 gives 5 and a later shift of 4 gives 6. The sum is formed in 64
// bits and clamped, so it cannot wrap.
void dorv_Item::ShiftLimits(vexo_int32 shift) {
    const auto shifted = [shift](vexo_int32 limit) {
        return static_cast<vexo_int32>(
            std::clamp<int64_t>(int64_t{limit} + shift, INT32_MIN, INT32_MAX));
    };
    mLeftLimit = shifted(mFileLeftLimit);
    mRightLimit = shifted(mFileRightLimit);
}

bool dorv_Item::CreateDataCursor() {
    if (mCursor != nullptr) {
        return true;
    }
    // An open branch without a cursor means that an earlier attempt failed. It is not repeated
    // until Destroy has closed the branch.
    if (mBranch.IsOpen()) {
        return false;
    }
    mBranch.Open();
    mCursorMaker = mBranch.Get(dorv_DATA_CURSOR_CTR_ID);
    mCursor = mCursorMaker != nullptr ? mCursorMaker->CreateCursor(mProviderId.c_str()) : nullptr;
    if (mCursor == nullptr) {
        dorv_FailProviderNotFound(mProviderId.c_str());
        return false;
    }
    return true;
}

bool dorv_Item::Init(vexo_int32 position, vexo_int32 lowestSerial, const dorv_ContentSync* sync) {
    VEXO_TRACE(kLogScene);
    if (!CreateDataCursor()) {
        return false;
    }
    // The faces' Init needs the item's branch to be current.
    const dorv_BranchScope branch(mBranch);
    mLowestSerial = lowestSerial;
    mInitialPosition = position;
    mCursor->Init(position);
    // Only a position above 0 can hide the item: with 5 rows, position 5 hides it, while position
    // 0 stays visible even when there are no rows yet.
    const bool renderable = !(HidesWhenEmpty() && GetDataCount() <= position && position > 0);

    for (const int geometryId : mMeshList) {
        InitFace(geometryId, sync);
    }
    // This follows the loop so that faces added by it get the visibility too. The call is skipped
    // only when the item was visible and stays so.
    if (!renderable || !mRenderable) {
        SetRenderable(renderable);
    }
    if (dorv_ItemTable* table = mBranch.Get(dorv_DATA_GEOMETRY_2_ITEM_TABLE_ID)) {
        for (const dorv_Face* face : mFaces) {
            table->insert(face->GetGeometryId(), this);
        }
    }
    return true;
}

// Layout faces are searched first and get the cursor. Otherwise a face added by an earlier Init is
// used again, so repeated calls do not pile up faces for the same mesh.
void dorv_Item::InitFace(int geometryId, const dorv_ContentSync* sync) {
    if (dorv_Face* face = FindFace(geometryId, 0, mLayoutFaceCount)) {
        face->Init(mCursor, sync != nullptr ? sync->GetContentObserver(geometryId) : nullptr);
        return;
    }
    // A mesh of the item that shows no content still follows the item's visibility.
    if (dorv_Face* face = FindFace(geometryId, mLayoutFaceCount, mFaces.size())) {
        face->Init(nullptr, nullptr);
        return;
    }
    auto* face = NativeNew<dorv_Face>(geometryId);
    if (face == nullptr || !mFaces.push_back(face)) {
        NativeDelete(face);
        return;
    }
    face->Init(nullptr, nullptr);
}

dorv_Face* dorv_Item::FindFace(int geometryId, vexo_uint32 first, vexo_uint32 end) const {
    for (vexo_uint32 i = first; i < end; ++i) {
        if (mFaces[i]->GetGeometryId() == geometryId) {
            return mFaces[i];
        }
    }
    return nullptr;
}

void dorv_Item::SetRenderable(bool renderable) {
    for (dorv_Face* face : mFaces) {
        face->SetVisible(renderable);
    }
    mRenderable = renderable;
}

bool dorv_Item::HasDataAt(int64_t serialIndex) const {
    if (mCursor == nullptr) {
        return false;
    }
    // A cyclic item has a row at every serial index as soon as the provider has one. Otherwise,
    // with a lowest serial of 0 and 5 rows, index 4 has data and index 5 has none.
    if (mCyclic) {
        return GetDataCount() > 0;
    }
    return serialIndex >= mLowestSerial && serialIndex < GetDataCount();
}

bool dorv_Item::HasData(vexo_int32 step) const {
    const int64_t serial = mCursor != nullptr ? mCursor->GetSerialDataIndex() : 0;
    return HasDataAt(serial + step);
}

bool dorv_Item::IsContentChangeable(vexo_int32 step) const {
    if (mCursor == nullptr) {
        return false;
    }
    if (step == 0) {
        return true;
    }
    if (GetDataCount() == 0) {
        return false;
    }
    if (HasData(step)) {
        return true;
    }
    // Past the rows, the limits decide. With 10 rows and a right limit of 2, target 11 is allowed
    // and 12 is not; a left limit of -2 allows -2 and blocks -3.
    const int64_t target = int64_t{mCursor->GetSerialDataIndex()} + step;
    const bool blockedLeft = mLeftLimit > -kNoLimit && target < mLeftLimit;
    if (mRightLimit >= kNoLimit) {
        return !blockedLeft;
    }
    return !blockedLeft && target < int64_t{GetDataCount()} + mRightLimit;
}

bool dorv_Item::UpdateContent(vexo_int32 step) {
    VEXO_TRACE(kLogContent);
    if (mCursor == nullptr) {
        return false;
    }
    if (step == 0) {
        return true;
    }
    // HasData counts from the cursor's present row, so it must be asked before the move. At serial
    // 3 a step of 1 tests row 4; after the move it would test row 5.
    const bool hasData = HasData(step);
    if (HidesWhenEmpty() && hasData != mRenderable) {
        SetRenderable(hasData);
    }
    // The cursor moves even when no row is there, so that a step back returns to the same place.
    mCursor->Move(step);
    for (dorv_Face* face : mFaces) {
        if (hasData) {
            face->UpdateContent();
        } else {
            face->ShowDefaultImage();
        }
    }
    return true;
}

void dorv_Item::ShowContentFirstTime() {
    VEXO_TRACE(kLogScene);
    if (mCursor == nullptr) {
        return;
    }
    if (mShowDefaultImageOnLoad) {
        for (dorv_Face* face : mFaces) {
            face->ShowDefaultImage();
        }
    }
    if (!mShowContentOnLoad) {
        return;
    }
    const vexo_int32 count = GetDataCount();
    // The test uses the position given to Init, which is -1 until then, so an item that is not
    // cyclic requests nothing before Init.
    const bool hasRow =
        count > 0 && (mCyclic || (mInitialPosition >= mLowestSerial && mInitialPosition < count));
    if (!hasRow) {
        return;
    }
    for (dorv_Face* face : mFaces) {
        face->UpdateContent();
    }
}

bool dorv_Item::ForceUpdateContent(int geometryId) {
    if (geometryId < 0) {
        for (dorv_Face* face : mFaces) {
            face->UpdateContent();
        }
        return true;
    }
    dorv_Face* face = FindFace(geometryId, 0, mFaces.size());
    if (face != nullptr) {
        face->UpdateContent();
    }
    return face != nullptr;
}

// Each output may be null. The provider and row are filled in even when no face has the id and the
// result is false.
bool dorv_Item::GetContentData(int geometryId, vexo_String* providerId, long* dataIndex,
                               long* fieldIndex) const {
    if (mCursor == nullptr) {
        return false;
    }
    if (providerId != nullptr) {
        *providerId = mProviderId;
    }
    if (dataIndex != nullptr) {
        *dataIndex = mCursor->GetDataIndex();
    }
    const dorv_Face* face = FindFace(geometryId, 0, mFaces.size());
    if (fieldIndex != nullptr) {
        *fieldIndex = face != nullptr ? face->GetFieldIndex() : -1;
    }
    return face != nullptr;
}

vexo_int32 dorv_Item::GetDataIndex() const {
    return mCursor != nullptr ? mCursor->GetDataIndex() : -1;
}

vexo_int32 dorv_Item::GetDataCount() const {
    return mCursor != nullptr ? mCursor->GetCount() : 0;
}

void dorv_Item::ReleaseResources() {
    // Faces added by Init are deleted, and the next Init makes them again. Going from the back
    // keeps the indices still to come valid: with 5 faces, 3 of them from the layout, it removes
    // 4, then 3.
    for (vexo_uint32 i = mFaces.size(); i-- > mLayoutFaceCount;) {
        NativeDelete(mFaces[i]);
        mFaces.removeAt(i);
    }
    for (dorv_Face* face : mFaces) {
        face->ReleaseResources();
    }
}

void dorv_Item::ReloadImages2GL() {
    for (dorv_Face* face : mFaces) {
        face->ReloadImages2GL();
    }
}

void dorv_Item::Destroy() {
    // The faces borrow the cursor, so they go before it is released.
    for (dorv_Face* face : mFaces) {
        NativeDelete(face);
    }
    mFaces.clear();
    mLayoutFaceCount = 0;
    if (mCursorMaker != nullptr) {
        mCursorMaker->ReleaseCursor(mCursor);
    }
    mCursor = nullptr;
    mCursorMaker = nullptr;
    mBranch.Close();
}
