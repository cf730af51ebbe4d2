/*
 * Ties a shader program to an ordered list of uniform sets and updates those sets before a draw.
 * Two lists hold the sets: one is walked for drawing, the other names the duplicates to delete, so
 * a duplicate normally stands in both. The two loaders read similar data but differ in strictness:
 * loadMy passes over a wrong reference, load fails on it.
 */
#include "Shader/VyrnShaderAppearance.h"

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Shader/VyrnObjectOfType.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"

// Delegating to the default constructor sets the type and starts with empty lists, to which copy
// then appends.
VyrnShaderAppearance::VyrnShaderAppearance(VyrnShaderAppearance& other) : VyrnShaderAppearance() {
    copy(&other);
}

VyrnShaderAppearance::~VyrnShaderAppearance() {
    for (VyrnShaderUniforms* set : mOwnedSets) {
        delete set;
    }
}

bool VyrnShaderAppearance::addShaderUniforms(VyrnShaderUniforms* uniforms) {
    return uniforms && mUniformSets.push_back(uniforms);
}

void VyrnShaderAppearance::preRender(VyrnNode* drawn, VyrnCamera* camera) {
    for (VyrnShaderUniforms* set : mUniformSets) {
        set->updateUniformValue(drawn, camera);
    }
}

void VyrnShaderAppearance::copy(VyrnObject3D* source) {
    VyrnAppearanceBase::copy(source);
    auto* other = static_cast<VyrnShaderAppearance*>(source);
    mProgram = other->mProgram;
    for (VyrnShaderUniforms* set : other->mUniformSets) {
        auto* duplicate = static_cast<VyrnShaderUniforms*>(set->duplicate());
        if (!duplicate) {
            continue;
        }
        // Ownership is recorded before the set is used. If that fails the duplicate is deleted at
        // once, since the destructor would never find it.
        if (!mOwnedSets.push_back(duplicate)) {
            delete duplicate;
            continue;
        }
        addShaderUniforms(duplicate);
    }
}

bool VyrnShaderAppearance::loadMy(VyrnMyLoader* loader) {
    if (!VyrnAppearanceBase::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t program = stream.loadUInt32();
    const uint32_t count = stream.loadUInt32();
    // The count comes from the data, so it is checked before it sizes the list or drives the loop;
    // 3 sets take 12 bytes of indices.
    if (!stream.require(count, sizeof(uint32_t))) {
        return false;
    }
    mProgram = objectOfType<VyrnShaderProgram>(loader, program, Object3DType::kShaderProgram);
    (void)mUniformSets.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A reference to another kind of object arrives as null, which addShaderUniforms ignores.
        addShaderUniforms(objectOfType<VyrnShaderUniforms>(loader, stream.loadUInt32(),
                                                           Object3DType::kShaderUniforms));
    }
    return loader->ok();
}

bool VyrnShaderAppearance::load(VyrnLoader* loader) {
    if (!VyrnAppearanceBase::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t program = stream.loadUInt32();
    const uint32_t count = stream.loadUInt32();
    // The value is not used, but it has to be read to bring the stream to the first index.
    loader->readBoolean();
    if (!loader->ok() || !stream.require(count, sizeof(uint32_t))) {
        return false;
    }
    mProgram = objectOfType<VyrnShaderProgram>(loader, program, Object3DType::kShaderProgram);
    if (!mProgram) {
        return loader->fail(kErrMalformedData);
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto* set = objectOfType<VyrnShaderUniforms>(loader, stream.loadUInt32(),
                                                     Object3DType::kShaderUniforms);
        if (!set) {
            // Sets added before the bad index stay in the list.
            return loader->fail(kErrMalformedData);
        }
        addShaderUniforms(set);
    }
    return loader->ok();
}
