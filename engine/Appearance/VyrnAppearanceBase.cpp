/*
 * Keeps the layer and the compositing and polygon modes that appearances share, and loads, copies
 * and searches them. The setters for layer and compositing mode drop the render lists on a real
 * change, and both loaders store through them. In version 2 the polygon mode is read here, last;
 * for other versions that is left to the derived class.
 */
#include "Appearance/VyrnAppearanceBase.h"

#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Appearance/VyrnRenderListReset.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

constexpr int32_t kMaxLayer = 63;

} // namespace

void VyrnAppearanceBase::setLayer(int32_t layer) {
    if (layer != mLayer) {
        mLayer = layer;
        vyrnDropRenderLists();
    }
}

void VyrnAppearanceBase::setCompositingMode(VyrnCompositingMode* mode) {
    if (mode != mCompositingMode) {
        // Only a different pointer counts as a change here. A new blending within the same mode is
        // handled by VyrnCompositingMode::setBlending.
        vyrnDropRenderLists();
        mCompositingMode = mode;
    }
}

bool VyrnAppearanceBase::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    const int32_t layer = loader->stream().loadInt32();
    VyrnCompositingMode* compositingMode = nullptr;
    if (!loader->readOptional(compositingMode)) {
        return false;
    }
    // Stored after the compositing mode has been read, so a failure there changes neither layer
    // nor mode.
    setLayer(layer);
    setCompositingMode(compositingMode);
    return !loader->isVersion2() || loader->readOptional(mPolygonMode);
}

bool VyrnAppearanceBase::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    const uint8_t byte = loader->stream().loadUInt8();
    // Version 2 reads the byte as signed, so that layers may lie behind the default one.
    const int32_t layer = loader->isVersion2() ? static_cast<int8_t>(byte) : byte;
    // The byte 193 is -63 in version 2 and passes, while 192 is -64 and fails; in other versions
    // both exceed 63 and fail. A stream that has run out ends here too.
    if (!loader->ok() || layer > kMaxLayer || layer < -kMaxLayer) {
        return loader->fail(kErrBadLayer);
    }
    setLayer(layer);
    VyrnCompositingMode* compositingMode = nullptr;
    if (!loader->readOptional(compositingMode)) {
        return false;
    }
    setCompositingMode(compositingMode);
    return !loader->isVersion2() || loader->readOptional(mPolygonMode);
}

void VyrnAppearanceBase::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto* appearance = static_cast<VyrnAppearanceBase*>(source);
    // The modes are shared with the source, not duplicated.
    mPolygonMode = appearance->mPolygonMode;
    mCompositingMode = appearance->mCompositingMode;
    mLayer = appearance->mLayer;
}

VyrnObject3D* VyrnAppearanceBase::doFind(int32_t userID) {
    if (VyrnObject3D* found = VyrnObject3D::doFind(userID)) {
        return found;
    }
    // The object itself has been tried by now; the compositing mode goes before the polygon mode
    // if both hold the id.
    VyrnObject3D* found = findIn(mCompositingMode, userID);
    return found ? found : findIn(mPolygonMode, userID);
}

void VyrnAppearanceBase::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    findAllIn(mCompositingMode, type, found);
    findAllIn(mPolygonMode, type, found);
}
