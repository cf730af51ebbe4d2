#pragma once

#include "Core/VyrnBuffer.h"
#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Hash.h"
#include "Scene/Object3DType.h"

#include <utility>

/// What makes two shaders the same.
struct VyrnShaderKey {
    /// The lengths of the source and of the binary form, in decimal with nothing between them.
    char lengths[24];
    Object3DType kind;
    const char* source;
};

/// One record of the shader cache.
struct ShaderData : VyrnAllocated {
    int32_t referenceCount = 1;
    /// Its source is the copy below.
    VyrnShaderKey key = {};
    VyrnBuffer<char> source;
    int32_t shaderID = -1;
    /// The graphics context's generation when the shader was compiled.
    uint32_t contextGeneration = 0;
    /// The next record whose lengths have the same hash.
    ShaderData* next = nullptr;
};

/// The cache of compiled GL shaders, which counts their users.
class VyrnShaderLoader : public VyrnSingleton<VyrnShaderLoader> {
public:
    ~VyrnShaderLoader() override { refreshShaders(); }

    /// Counts one more user of a cached record. For an unknown key it gives a new record without a
    /// GL shader, which must go to AddShader, or null when memory runs out.
    ShaderData* LoadShader(const VyrnShaderKey& key);
    /// Takes the record over. False, and the record freed, when it cannot be entered.
    bool AddShader(ShaderData* record);
    /// Counts one user less; true when it was the last and the GL shader has been deleted.
    bool RemoveShader(const VyrnShaderKey* key);

    /// Forgets every record. Deletes the GL shaders of the graphics context's current generation
    /// only: those of a lost context are gone, and their names may be another's.
    void refreshShaders();

    uint32_t getRecordCount() const { return mRecordCount; }
    /// Changes whenever refreshShaders has forgotten every record, and with it every reference.
    uint32_t getGeneration() const { return mGeneration; }

private:
    ShaderData* find(const VyrnShaderKey& key) const;
    void unlink(ShaderData* record);

    VyrnStl_Hash<uint32_t, ShaderData*> mChains;
    uint32_t mRecordCount = 0;
    uint32_t mGeneration = 0;
};
