#pragma once

#include "Content/dorv_StaticImage2dCache.h"
#include "vexo_OldHash.h"

/// The image cache of each data provider that has one; several providers may share a cache.
class dorv_StaticDPCache : public dorv_ISerializable {
public:
    using SharedCache = vexo_SmartPointer<dorv_StaticImage2dCache>;

    /// Reads a "dp_caches" element, up to the first "dp_cache" that fails.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result DeserializeOneCache(const vexo_IxNode* node);

    /// False when the provider has a cache already, which it keeps.
    bool SetCache(const vexo_String& providerId, const SharedCache& cache);
    /// Empty when the provider has none.
    SharedCache GetCache(const vexo_String& providerId) { return mCaches.find(providerId); }
    vexo_SmartConstPointer<dorv_StaticImage2dCache> GetCache(const vexo_String& providerId) const {
        return mCaches.find(providerId);
    }
    const vexo_OldList<vexo_String>& GetCachedDPNames() const { return mNames; }

    /// Empties every cache; the caches themselves stay.
    void ClearImages();

private:
    vexo_OldList<vexo_String> mNames;
    vexo_OldHash<vexo_String, SharedCache> mCaches;
};
