#include "Content/dorv_ItemContainer.h"

#include <algorithm>

#include "Content/dorv_AutoUpdateItem.h"
#include "Content/dorv_ContentSync.h"
#include "Content/dorv_DataCursor.h"
#include "Content/dorv_Item.h"
#include "Content/dorv_ProgressMatrix.h"
#include "Content/dorv_StaticDPCache.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "vexo_XmlChildren.h"

namespace {

vexo_int32 toInt32(long value) {
    return static_cast<vexo_int32>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

/// Where the matrix gives the item a value; static items and items without a row have none.
bool hasEntry(const dorv_Item& item, const dorv_ProgressMatrix* matrix) {
    return matrix != nullptr && !item.IsStatic() && item.GetMatrixIdx() >= 0 &&
           static_cast<vexo_uint32>(item.GetMatrixIdx()) < matrix->size();
}

vexo_int32 stepOf(const dorv_Item& item, const dorv_ProgressMatrix& steps) {
    return hasEntry(item, &steps) ? toInt32(steps[item.GetMatrixIdx()]) : 0;
}

} // namespace

struct dorv_ItemContainer::Positions {
    vexo_OldVector<vexo_int32> distinct;
    vexo_int32 minimum = 0;
    vexo_int32 negatives = 0;
    vexo_int32 largest = -1;

    void Add(vexo_int32 position) {
        if (distinct.contains(position)) {
            return;
        }
        distinct.push_back(position);
        minimum = std::min(minimum, position);
        negatives += position < 0 ? 1 : 0;
        largest = std::max(largest, position);
    }

    vexo_int32 Count() const { return static_cast<vexo_int32>(distinct.size()); }
};

dorv_ItemContainer::NegativeRemap::NegativeRemap(const Positions& positions, vexo_int32 rows)
    : shift(std::max(rows + positions.negatives - positions.Count(), 0)),
      mFirst(int64_t{positions.largest} + 1) {
    for (const vexo_int32 position : positions.distinct) {
        if (position < 0) {
            mNegatives.push_back(position);
        }
    }
    std::sort(mNegatives.begin(), mNegatives.end());
}

vexo_int32 dorv_ItemContainer::NegativeRemap::operator()(vexo_int32 position) const {
    const vexo_uint32 rank = mNegatives.indexOf(position);
    if (rank >= static_cast<vexo_uint32>(shift) || rank >= mNegatives.size()) {
        return position;
    }
    // After the largest position that a number can hold there is no room: the position stays.
    const int64_t remapped = mFirst + int64_t{rank};
    return remapped <= INT32_MAX ? static_cast<vexo_int32>(remapped) : position;
}

dorv_Result dorv_ItemContainer::Deserialize(vexo_IxNode* node) {
    VEXO_TRACE(kLogScene);
    Destroy();
    const vexo_XmlCursor data(node);
    if (data->ToFirstChild("data") != vexo_OK) {
        return dorv_FailNodeNotFound("data", "document");
    }
    dorv_Result result = DeserializeItems(data.Get());
    if (dorv_Failed(result)) {
        return result;
    }
    DeserializeAutoUpdates(data.Get());
    DeserializeGroups(data.Get());
    return DeserializeCaches(data.Get());
}

dorv_Result dorv_ItemContainer::DeserializeItems(const vexo_IxNode* data) {
    const vexo_XmlCursor items(data);
    if (items->ToFirstChild("items") != vexo_OK) {
        return dorv_FailNodeNotFound("items", "data");
    }
    mCyclic = items->GetIntAttribute("cyclic") != 0;
    mShowEmpty = items->GetAttribute("show_empty") != "0";
    vexo_XmlChildren children(items.Get(), "item");
    if (children.empty()) {
        return dorv_FailNodeNotFound("item", "items");
    }
    for (vexo_IxNode* node : children) {
        auto* item = NativeNew<dorv_Item>(mShowEmpty && mCyclic, mShowEmpty);
        if (item == nullptr) {
            return dorv_CREATION_ERROR;
        }
        const dorv_Result result = item->Deserialize(node);
        if (dorv_Failed(result) || !mItems.push_back(item)) {
            NativeDelete(item);
            return dorv_Failed(result) ? result : dorv_CREATION_ERROR;
        }
    }
    return dorv_OK;
}

void dorv_ItemContainer::DeserializeAutoUpdates(const vexo_IxNode* data) {
    const vexo_XmlCursor section(data);
    if (section->ToFirstChild("auto_updates") != vexo_OK) {
        return;
    }
    for (vexo_IxNode* node : vexo_XmlChildren(section.Get(), "auto_update")) {
        auto* update = NativeNew<dorv_AutoUpdateItem>();
        if (update == nullptr) {
            return;
        }
        if (dorv_Failed(update->Deserialize(node)) ||
            !mAutoUpdates[update->GetAnimClipName()].push_back(update)) {
            NativeDelete(update);
        }
    }
}

void dorv_ItemContainer::DeserializeGroups(const vexo_IxNode* data) {
    const vexo_XmlCursor section(data);
    if (section->ToFirstChild("groups") != vexo_OK) {
        return;
    }
    mContentSync = NativeNew<dorv_ContentSync>();
    if (mContentSync != nullptr && dorv_Failed(mContentSync->Deserialize(section.Get()))) {
        NativeDelete(std::exchange(mContentSync, nullptr));
    }
}

dorv_Result dorv_ItemContainer::DeserializeCaches(const vexo_IxNode* data) {
    const vexo_XmlCursor section(data);
    if (section->ToFirstChild("dp_caches") != vexo_OK) {
        return dorv_OK;
    }
    mContentCache = NativeNew<dorv_StaticDPCache>();
    if (mContentCache == nullptr) {
        return dorv_CREATION_ERROR;
    }
    const dorv_Result result = mContentCache->Deserialize(section.Get());
    if (dorv_Failed(result)) {
        NativeDelete(std::exchange(mContentCache, nullptr));
    }
    return result;
}

void dorv_ItemContainer::Init(const dorv_ProgressMatrix* positions) {
    VEXO_TRACE(kLogScene);
    const dorv_BranchScope branch(mBranch);
    InitCaches();
    InitItems(positions);
    BindAutoUpdates();
    mInitialized = true;
}

void dorv_ItemContainer::InitCaches() {
    if (mContentCache != nullptr) {
        mBranch.Register(dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID, mContentCache, kScopeScene);
    }
    if (mDefaultCache == nullptr) {
        mDefaultCache = NativeNew<dorv_StaticDPCache>();
    }
    if (mDefaultCache == nullptr) {
        return;
    }
    dorv_StaticDPCache::SharedCache shared;
    for (const dorv_Item* item : mItems) {
        if (mDefaultCache->GetCache(item->GetDataProviderID())) {
            continue;
        }
        if (!shared) {
            shared.Create();
            if (!shared) {
                break;
            }
            shared->SetMaxSize(dorv_StaticImage2dCache::kUnbounded);
        }
        mDefaultCache->SetCache(item->GetDataProviderID(), shared);
    }
    mBranch.Register(dorv_DATA_STATIC_CACHE_DEFAULT_IMAGE_ID, mDefaultCache, kScopeScene);
}

vexo_int32 dorv_ItemContainer::PositionOf(const dorv_Item& item,
                                          const dorv_ProgressMatrix* matrix) {
    return hasEntry(item, matrix) ? toInt32((*matrix)[item.GetMatrixIdx()])
                                  : item.GetLoadPosition();
}

vexo_int32 dorv_ItemContainer::SurveyPositions(const dorv_ProgressMatrix* matrix,
                                               Positions& positions) {
    vexo_int32 rows = 0;
    for (dorv_Item* item : mItems) {
        if (item->IsStatic()) {
            continue;
        }
        positions.Add(PositionOf(*item, matrix));
        if (rows == 0 && item->CreateDataCursor()) {
            rows = item->GetDataCount();
        }
    }
    return rows;
}

void dorv_ItemContainer::InitItems(const dorv_ProgressMatrix* matrix) {
    Positions positions;
    const vexo_int32 rows = SurveyPositions(matrix, positions);
    const bool rowsFit = rows <= positions.Count();
    if (!mShowEmpty && mCyclic) {
        mCyclicSuspended = rows < positions.Count();
        for (dorv_Item* item : mItems) {
            item->SetCyclic(!mCyclicSuspended);
        }
    }
    const bool remaps = rowsFit && positions.minimum < 0 && (!mCyclic || mCyclicSuspended);
    const NegativeRemap remap = remaps ? NegativeRemap(positions, rows) : NegativeRemap();

    mItemsByGeometry.Clear();
    mBranch.Register(dorv_DATA_GEOMETRY_2_ITEM_TABLE_ID, &mItemsByGeometry, kScopeScene);
    mStreamables.Clear();
    mBranch.Register(dorv_DATA_GEOMETRY_2_STREAMABLE_TABLE_ID, &mStreamables, kScopeScene);

    const vexo_int32 lowestSerial = rowsFit ? 0 : positions.minimum;
    for (dorv_Item* item : mItems) {
        // A static item keeps its load position, but that too moves where it was remapped.
        const vexo_int32 position = remap(PositionOf(*item, matrix));
        item->Init(position, lowestSerial, mContentSync);
        item->ShiftLimits(remap.shift);
    }
}

void dorv_ItemContainer::BindAutoUpdates() {
    if (mInitialized) {
        return;
    }
    for (auto& [clip, updates] : mAutoUpdates) {
        for (dorv_AutoUpdateItem* update : updates) {
            update->RemoveItems();
            for (dorv_Item* item : mItems) {
                const dorv_DataCursor* cursor = item->GetDataCursor();
                if (cursor != nullptr &&
                    cursor->GetDataProviderID() == update->GetDataProviderName()) {
                    update->AddItem(item);
                }
            }
        }
    }
}

void dorv_ItemContainer::ShowContentFirstTime() {
    for (dorv_Item* item : mItems) {
        item->ShowContentFirstTime();
    }
}

dorv_Result dorv_ItemContainer::UpdateContent(const dorv_ProgressMatrix& steps) {
    VEXO_TRACE(kLogContent);
    if (steps.empty()) {
        return dorv_OK;
    }
    if (!mShowEmpty && mCyclic) {
        SuspendCyclicAtEndOfData(steps);
    }
    for (dorv_Item* item : mItems) {
        item->UpdateContent(stepOf(*item, steps));
    }
    return dorv_OK;
}

void dorv_ItemContainer::SuspendCyclicAtEndOfData(const dorv_ProgressMatrix& steps) {
    bool allHaveData = true;
    for (const dorv_Item* item : mItems) {
        if (!item->IsStatic() && item->GetDataCursor() != nullptr &&
            !item->HasData(stepOf(*item, steps))) {
            allHaveData = false;
            break;
        }
    }
    if (allHaveData == !mCyclicSuspended) {
        return;
    }
    for (dorv_Item* item : mItems) {
        if (!item->IsStatic()) {
            item->SetCyclic(allHaveData);
        }
    }
    mCyclicSuspended = !allHaveData;
}

bool dorv_ItemContainer::IsContentChangeable(const dorv_ProgressMatrix& steps) const {
    for (const dorv_Item* item : mItems) {
        // An item without provider stays as it is and holds no other item back.
        if (item->GetDataCursor() != nullptr && !item->IsContentChangeable(stepOf(*item, steps))) {
            return false;
        }
    }
    return true;
}

void dorv_ItemContainer::GetContentRowIds(dorv_ProgressMatrix& rowIds) const {
    vexo_int32 largest = 0;
    for (const dorv_Item* item : mItems) {
        if (!item->IsStatic()) {
            largest = std::max(largest, item->GetMatrixIdx());
        }
    }
    vexo_OldVector<long> ids;
    for (vexo_int32 i = 0; i <= largest; ++i) {
        ids.push_back(0);
    }
    for (const dorv_Item* item : mItems) {
        if (item->IsStatic()) {
            ids[0] = 0;
        } else if (item->GetMatrixIdx() >= 0 &&
                   static_cast<vexo_uint32>(item->GetMatrixIdx()) < ids.size()) {
            ids[item->GetMatrixIdx()] = item->GetDataIndex();
        }
    }
    rowIds.Init(ids);
}

dorv_Result dorv_ItemContainer::ForceUpdateContent(int geometryId) {
    for (dorv_Item* item : mItems) {
        item->ForceUpdateContent(geometryId);
    }
    return dorv_OK;
}

bool dorv_ItemContainer::AutoUpdate(const vexo_String& clipName, vexo_uint32 position,
                                    vexo_uint32 duration, vexo_int32 delta, bool loop) {
    const auto* updates = mAutoUpdates.lookup(clipName);
    if (updates == nullptr || updates->empty()) {
        return false;
    }
    bool all = true;
    for (dorv_AutoUpdateItem* update : *updates) {
        all = update->Update(position, duration, delta, loop) && all;
    }
    return all;
}

bool dorv_ItemContainer::IsContentChangeable(const vexo_String& clipName, vexo_uint32 position,
                                             vexo_uint32 duration, vexo_int32 delta,
                                             bool loop) const {
    const auto* updates = mAutoUpdates.lookup(clipName);
    if (updates == nullptr) {
        return true;
    }
    for (const dorv_AutoUpdateItem* update : *updates) {
        if (!update->IsContentChangeable(position, duration, delta, loop)) {
            return false;
        }
    }
    return true;
}

void dorv_ItemContainer::ClearCaches() {
    for (dorv_StaticDPCache* caches : {mContentCache, mDefaultCache}) {
        if (caches != nullptr) {
            caches->ClearImages();
        }
    }
}

void dorv_ItemContainer::RefreshTexturesCache() {
    VEXO_TRACE(kLogScene);
    ClearCaches();
    for (dorv_Item* item : mItems) {
        item->ReloadImages2GL();
    }
}

void dorv_ItemContainer::ReleaseResources() {
    for (dorv_Item* item : mItems) {
        item->ReleaseResources();
    }
    ClearCaches();
    mItemsByGeometry.Clear();
    mStreamables.Clear();
}

void dorv_ItemContainer::Destroy() {
    for (dorv_Item* item : mItems) {
        NativeDelete(item);
    }
    mItems.clear();
    for (auto& [clip, updates] : mAutoUpdates) {
        for (dorv_AutoUpdateItem* update : updates) {
            NativeDelete(update);
        }
    }
    mAutoUpdates.Clear();
    NativeDelete(std::exchange(mContentSync, nullptr));
    mBranch.Unregister(dorv_DATA_STATIC_CACHE_CONTENT_IMAGE_ID);
    mBranch.Unregister(dorv_DATA_STATIC_CACHE_DEFAULT_IMAGE_ID);
    NativeDelete(std::exchange(mContentCache, nullptr));
    NativeDelete(std::exchange(mDefaultCache, nullptr));
    mBranch.Unregister(dorv_DATA_GEOMETRY_2_ITEM_TABLE_ID);
    mBranch.Unregister(dorv_DATA_GEOMETRY_2_STREAMABLE_TABLE_ID);
    mItemsByGeometry.Clear();
    mStreamables.Clear();
    mBranch.Close();
    mInitialized = false;
    mCyclicSuspended = false;
}
