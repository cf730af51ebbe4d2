#include "Content/dorv_StaticDPCache.h"

#include "Player/dorv_Errors.h"
#include "vexo_XmlChildren.h"

dorv_Result dorv_StaticDPCache::Deserialize(vexo_IxNode* node) {
    for (const vexo_IxNode* cache : vexo_XmlChildren(node, "dp_cache")) {
        const dorv_Result result = DeserializeOneCache(cache);
        if (dorv_Failed(result)) {
            return result;
        }
    }
    return dorv_OK;
}

dorv_Result dorv_StaticDPCache::DeserializeOneCache(const vexo_IxNode* node) {
    vexo_OldList<vexo_String> providers;
    for (const vexo_IxNode* provider : vexo_XmlChildren(node, "cached_dp")) {
        const vexo_String name = provider->GetAttribute("dp_name");
        if (!name.empty()) {
            providers.push_back(name);
        }
    }
    if (providers.empty()) {
        dorv_FailAttributeNotFound("dp_name", "cached_dp", "dp_cache");
        return dorv_XML_ATT_NOT_VALID;
    }
    vexo_XmlCursor cacheNode(node);
    if (cacheNode->ToFirstChild("cache") != vexo_OK) {
        return dorv_OK;
    }
    SharedCache cache;
    cache.Create();
    if (!cache) {
        return dorv_CREATION_ERROR;
    }
    const dorv_Result result = cache->Deserialize(cacheNode.Get());
    if (dorv_Succeeded(result)) {
        for (const vexo_String& provider : providers) {
            SetCache(provider, cache);
        }
    }
    return result;
}

bool dorv_StaticDPCache::SetCache(const vexo_String& providerId, const SharedCache& cache) {
    if (!mCaches.insert(providerId, cache)) {
        return false;
    }
    mNames.push_back(providerId);
    return true;
}

void dorv_StaticDPCache::ClearImages() {
    for (auto& [id, cache] : mCaches) {
        if (cache) {
            cache->Clear();
        }
    }
}
