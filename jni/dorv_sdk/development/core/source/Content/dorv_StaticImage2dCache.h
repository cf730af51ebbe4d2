#pragma once

#include "Content/dorv_SharedImage.h"
#include "Player/dorv_ISerializable.h"
#include "vexo_OldList.h"
#include "vexo_String.h"

/// Keeps a share of the images most recently inserted; when it is full, the oldest makes room.
class dorv_StaticImage2dCache : public dorv_ISerializable {
public:
    static constexpr vexo_uint32 kUnbounded = UINT32_MAX;

    /// Reads a "cache" element.
    dorv_Result Deserialize(vexo_IxNode* node) override;

    /// At least 1. Drops the oldest surplus.
    void SetMaxSize(vexo_uint32 maxSize);
    vexo_uint32 GetMaxSize() const { return mMaxSize; }

    /// Does not check whether the key is present.
    void Insert(const vexo_String& key, const dorv_SharedImage& image);
    bool IsInCache(const vexo_String& key) const;
    /// Empty for an unknown key.
    dorv_SharedImage Get(const vexo_String& key) const;

    virtual void ReleaseOldItems(vexo_uint32 count);
    void Clear() { mEntries.clear(); }

private:
    /// Oldest first.
    vexo_OldList<vexo_pair<vexo_String, dorv_SharedImage>> mEntries;
    vexo_uint32 mMaxSize = 1;
};
