/*
 * Holds a shader's text and binary form and gets its GL name through the shared cache of
 * VyrnShaderLoader. The cache key is computed from the present contents, so a held reference has
 * to be released before the text or binary changes, and createShader may run only after. A
 * reference counts only as long as the loader's generation is the one noted when it was taken.
 */
#include "Shader/VyrnShader.h"

#include <cstdio>
#include <cstring>

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnShaderLoader.h"

VyrnShader::VyrnShader(Object3DType type, const char* typeName) {
    setType(type, typeName);
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::Instance()) {
        graphics->addShader(this);
    }
}

VyrnShader::~VyrnShader() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->removeShader(this);
    }
    releaseCacheEntry();
    VyrnFree(mLog);
}

void VyrnShader::compile(const char* source, const char* precompiled, int32_t sourceLength,
                         int32_t precompiledWords) {
    releaseCacheEntry();
    if (source && sourceLength > 0) {
        (void)setSource(source, static_cast<uint32_t>(sourceLength));
    }
    if (precompiled && precompiledWords > 0) {
        (void)mPrecompiled.assign(precompiled,
                                  uint64_t{static_cast<uint32_t>(precompiledWords)} * 4);
    }
    createShader();
}

bool VyrnShader::setSource(const void* source, uint32_t length) {
    // One byte more than given, so that a text without a terminator still ends.
    if (!mSource.allocate(uint64_t{length} + 1)) {
        mSourceLength = 0;
        return false;
    }
    std::memcpy(mSource.data(), source, length);
    mSource[length] = '\0';
    mSourceLength = static_cast<int32_t>(length);
    return true;
}

VyrnShaderKey VyrnShader::cacheKey() const {
    VyrnShaderKey key = {};
    // Lengths 12 and 3 give "123", as do 1 and 23; the kind and the text, compared as well, keep
    // such keys apart.
    std::snprintf(key.lengths, sizeof key.lengths, "%d%d", mSourceLength, getPrecompiledLength());
    key.kind = getType();
    // Borrowed from this shader, so the key is good only until the source changes.
    key.source = getSource();
    return key;
}

void VyrnShader::releaseCacheEntry() {
    VyrnShaderLoader* loader = VyrnShaderLoader::existing();
    // After a refresh the record is gone, and an equal key could name a newer record whose count
    // belongs to other shaders.
    if (mCached && loader && loader->getGeneration() == mCacheGeneration) {
        const VyrnShaderKey key = cacheKey();
        loader->RemoveShader(&key);
    }
    mCached = false;
}

void VyrnShader::createShader() {
    VyrnShaderLoader* loader = VyrnShaderLoader::Instance();
    if (!loader) {
        return;
    }
    // A reference from before a refresh of the cache is gone with its record.
    releaseCacheEntry();
    const VyrnShaderKey key = cacheKey();
    ShaderData* record = loader->LoadShader(key);
    if (!record) {
        return;
    }
    mCached = true;
    mCacheGeneration = loader->getGeneration();
    // -1 marks a record fresh from LoadShader. A stored 0 counts as done too, so equal shaders
    // share it without another attempt.
    if (record->shaderID != -1) {
        mShaderID = record->shaderID;
        return;
    }
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    VyrnVisitor* visitor = graphics ? graphics->getVisitor() : nullptr;
    mShaderID = visitor ? visitor->createShader(this, &mLog) : 0;
    record->shaderID = mShaderID;
    record->contextGeneration = graphics ? graphics->getContextGeneration() : 0;
    // On failure the record has already been freed, so there is no reference left to give back;
    // the shader keeps its GL name.
    if (!loader->AddShader(record)) {
        mCached = false;
    }
}

bool VyrnShader::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    releaseCacheEntry();
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t sourceLength = stream.loadUInt32();
    VyrnBuffer<uint8_t> source = stream.loadBuffer4(sourceLength);
    const uint32_t precompiledLength = stream.loadUInt32();
    VyrnBuffer<uint8_t> precompiled = stream.loadBuffer4(precompiledLength);
    // Nothing is stored before both buffers are read, so a failed read leaves the old text and
    // binary in place.
    if (!loader->ok()) {
        return false;
    }
    if (!source.empty() && !setSource(source.data(), source.size())) {
        return loader->fail(kErrOutOfMemory);
    }
    mPrecompiled = std::move(precompiled);
    createShader();
    return loader->ok();
}

bool VyrnShader::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    releaseCacheEntry();
    const char* code = loader->stream().viewString();
    if (!loader->ok()) {
        return false;
    }
    // Stores the text without compiling; createShader has to follow before there is a GL name. The
    // length leaves out the terminator, which setSource adds itself.
    return setSource(code, static_cast<uint32_t>(std::strlen(code))) ||
           loader->fail(kErrOutOfMemory);
}
