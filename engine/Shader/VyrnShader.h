#pragma once

#include "Scene/VyrnObject3D.h"

struct VyrnShaderKey;

/// GLSL text and the GL shader compiled from it, which equal shaders share. Every shader registers
/// with the graphics context, which compiles it again after a loss of the GL context.
class VyrnShader : public VyrnObject3D {
public:
    ~VyrnShader() override;

    /// Takes the GL shader from the cache, or has it compiled. A failure to compile goes unnoticed.
    virtual void createShader();

    /// Always terminated, and empty when there is none.
    const char* getSource() const { return mSource.empty() ? "" : mSource.data(); }
    /// The bytes given as the source, which normally include its terminator.
    int32_t getSourceLength() const { return mSourceLength; }
    /// The binary form, for platforms without a compiler, and its length in bytes.
    const uint8_t* getPrecompiled() const { return mPrecompiled.data(); }
    int32_t getPrecompiledLength() const { return static_cast<int32_t>(mPrecompiled.size()); }

    /// The GL name; -1 before createShader.
    int32_t getShaderID() const { return mShaderID; }
    /// Null unless the visitor has left one.
    const char* getLog() const { return mLog; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

protected:
    VyrnShader(Object3DType type, const char* typeName);

    void compile(const char* source, const char* precompiled, int32_t sourceLength,
                 int32_t precompiledWords);

private:
    bool setSource(const void* source, uint32_t length);
    VyrnShaderKey cacheKey() const;
    /// Gives back the reference on the cache record, when it still holds one.
    void releaseCacheEntry();

    VyrnBuffer<char> mSource;
    VyrnBuffer<uint8_t> mPrecompiled;
    char* mLog = nullptr;
    int32_t mShaderID = -1;
    int32_t mSourceLength = 0;
    bool mCached = false;
    uint32_t mCacheGeneration = 0;
};
