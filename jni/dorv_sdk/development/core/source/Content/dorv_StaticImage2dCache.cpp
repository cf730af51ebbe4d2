#include "Content/dorv_StaticImage2dCache.h"

#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"

dorv_Result dorv_StaticImage2dCache::Deserialize(vexo_IxNode* node) {
    const int maxSize = node != nullptr ? node->GetIntAttribute("max_size") : 0;
    SetMaxSize(maxSize > 0 ? static_cast<vexo_uint32>(maxSize) : 0);
    return maxSize > 0 ? dorv_OK : dorv_FailAttributeNotValid("max_size", "static_cache");
}

void dorv_StaticImage2dCache::SetMaxSize(vexo_uint32 maxSize) {
    const vexo_uint32 size = maxSize != 0 ? maxSize : 1;
    if (mEntries.size() > size) {
        ReleaseOldItems(mEntries.size() - size);
    }
    mMaxSize = size;
}

void dorv_StaticImage2dCache::Insert(const vexo_String& key, const dorv_SharedImage& image) {
    if (mEntries.size() >= mMaxSize) {
        mEntries.pop_front();
    }
    mEntries.push_back({key, image});
}

bool dorv_StaticImage2dCache::IsInCache(const vexo_String& key) const {
    for (const auto& entry : mEntries) {
        if (entry.first == key) {
            return true;
        }
    }
    return false;
}

dorv_SharedImage dorv_StaticImage2dCache::Get(const vexo_String& key) const {
    for (const auto& entry : mEntries) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    return {};
}

void dorv_StaticImage2dCache::ReleaseOldItems(vexo_uint32 count) {
    if (count >= mEntries.size()) {
        mEntries.clear();
        return;
    }
    for (vexo_uint32 i = 0; i < count; ++i) {
        mEntries.pop_front();
    }
}
