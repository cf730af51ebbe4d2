/*
 * Holds the fog, material, point-sprite mode and textures of an appearance, on top of the layer
 * and modes kept by the base class. Searching and animating go through forEachPart, which leaves
 * out the base's compositing and polygon modes, so those are dealt with separately. Both loaders
 * read the base part first and then the fog, and end with the material and the textures. What lies
 * between fog and material depends on the file version.
 */
#include "Appearance/VyrnAppearance.h"

#include <algorithm>

#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnFog.h"
#include "Appearance/VyrnMaterial.h"
#include "Appearance/VyrnPointSpriteMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnVisitor.h"

/// Calls `visit` with the fog, the material and the point-sprite mode that are set, then with
/// every texture that is set.
template <typename Visit>
void VyrnAppearance::forEachPart(Visit visit) const {
    VyrnObject3D* const parts[] = {mFog, mMaterial, mPointSpriteMode};
    for (VyrnObject3D* part : parts) {
        if (part) {
            visit(part);
        }
    }
    for (VyrnTexture2D* texture : mTextures) {
        if (texture) {
            visit(texture);
        }
    }
}

bool VyrnAppearance::setTexture(uint32_t unit, VyrnTexture2D* texture) {
    // The first test keeps unit + 1 from wrapping to 0. Reserving before the resize means that a
    // table that cannot grow is left as it was.
    if (unit >= INT32_MAX || !mTextures.reserve(unit + 1)) {
        return false;
    }
    if (unit >= mTextures.size()) {
        mTextures.resize(unit + 1);
    }
    mTextures[unit] = texture;
    return true;
}

void VyrnAppearance::apply(VyrnVisitor* visitor) {
    visitor->applyAppearance(this);
}

int32_t VyrnAppearance::applyAnimation(int32_t worldTime) {
    // The result is the shortest validity that any animated part reports: 40 and 25 give 25, and
    // an appearance with no such parts stays valid forever.
    int32_t validity = kValidForever;
    VyrnCompositingMode* compositingMode = getCompositingMode();
    if (compositingMode) {
        validity = std::min(validity, compositingMode->animate(worldTime));
    }
    forEachPart(
        [&](VyrnObject3D* part) { validity = std::min(validity, part->animate(worldTime)); });
    return validity;
}

VyrnObject3D* VyrnAppearance::doFind(int32_t userID) {
    VyrnObject3D* found = VyrnAppearanceBase::doFind(userID);
    forEachPart([&](VyrnObject3D* part) {
        // The first hit wins, in the order base, fog, material, point-sprite mode, textures. Later
        // parts are still visited but no longer searched.
        if (!found) {
            found = part->doFind(userID);
        }
    });
    return found;
}

void VyrnAppearance::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnAppearanceBase::doFindAll(type, found);
    forEachPart([&](VyrnObject3D* part) { part->doFindAll(type, found); });
}

int32_t VyrnAppearance::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnObject3D::doGetReferences(references);
    VyrnObject3D* const parts[] = {getCompositingMode(), getPolygonMode(), mFog, mMaterial,
                                   mPointSpriteMode};
    for (VyrnObject3D* part : parts) {
        listReference(part, references, count);
    }
    for (VyrnTexture2D* texture : mTextures) {
        // With a null array the textures are only counted, so a caller can learn the size needed
        // first. A null texture takes a place too: units holding null and T add 2.
        if (references) {
            references[count] = texture;
        }
        ++count;
    }
    return count;
}

void VyrnAppearance::copy(VyrnObject3D* source) {
    VyrnAppearanceBase::copy(source);
    const auto* appearance = static_cast<VyrnAppearance*>(source);
    mPointSpriteMode = appearance->mPointSpriteMode;
    // Clearing first drops units beyond the source's count. The textures, like the other parts,
    // are then shared with the source and not duplicated.
    mTextures.clear();
    for (uint32_t unit = 0; unit < appearance->mTextures.size(); ++unit) {
        setTexture(unit, appearance->mTextures[unit]);
    }
    mFog = appearance->mFog;
    mMaterial = appearance->mMaterial;
}

bool VyrnAppearance::readPolygonMode(VyrnRecordReader& reader) {
    // Read into a local, so that a failed read leaves the present mode in place.
    VyrnPolygonMode* mode = nullptr;
    if (!reader.readOptional(mode)) {
        return false;
    }
    setPolygonMode(mode);
    return true;
}

bool VyrnAppearance::readTextures(VyrnRecordReader& reader, bool required) {
    VyrnStreamIterator& stream = reader.stream();
    const uint32_t count = stream.loadUInt32();
    // The count comes from the file, so the stream is asked for that many four-byte entries, 12
    // bytes for a count of 3, before memory is reserved for them.
    if (!stream.require(count, sizeof(uint32_t))) {
        return false;
    }
    if (count > 0 && !mTextures.reserve(count)) {
        return reader.fail(kErrOutOfMemory);
    }
    for (uint32_t unit = 0; unit < count; ++unit) {
        VyrnTexture2D* texture = nullptr;
        const bool read = required ? reader.readRequired(texture) : reader.readOptional(texture);
        if (!read) {
            return false;
        }
        // A null texture that was read as optional is stored as well, which keeps the later
        // textures on their own unit numbers.
        setTexture(unit, texture);
    }
    return reader.ok();
}

bool VyrnAppearance::loadMy(VyrnMyLoader* loader) {
    if (!VyrnAppearanceBase::loadMy(loader) || !loader->readOptional(mFog)) {
        return false;
    }
    // In version 2 the base class has already read the polygon mode, ahead of the fog. Otherwise
    // it follows the fog, and reading it at the wrong place would shift everything after it.
    if (!loader->isVersion2() && !readPolygonMode(*loader)) {
        return false;
    }
    return loader->readOptional(mMaterial) && readTextures(*loader, false);
}

bool VyrnAppearance::load(VyrnLoader* loader) {
    if (!VyrnAppearanceBase::load(loader) || !loader->readOptional(mFog)) {
        return false;
    }
    // Version 2 has the point-sprite mode in this place, its polygon mode having been read by the
    // base class.
    const bool modeRead =
        loader->isVersion2() ? loader->readOptional(mPointSpriteMode) : readPolygonMode(*loader);
    if (!modeRead || !loader->readOptional(mMaterial)) {
        return false;
    }
    if (mTextures.capacity() == 0 && !mTextures.reserveFirstBlock()) {
        return loader->fail(kErrOutOfMemory);
    }
    return readTextures(*loader, true);
}
