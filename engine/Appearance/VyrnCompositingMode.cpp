/*
 * Holds how pixels are tested, blended and written, and reads it from two file formats. The
 * loaders read into locals and check the stream before storing those values, then set mChanged to
 * mark them as new. Render lists depend on the blending, so setBlending and load drop them when it
 * differs from the present one. Version 2 files add compare functions, a blender, a stencil and a
 * full write mask, which readVersion2Part reads after the common fields.
 */
#include "Appearance/VyrnCompositingMode.h"

#include "Appearance/VyrnBlender.h"
#include "Appearance/VyrnRenderListReset.h"
#include "Appearance/VyrnStencil.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr uint32_t kRgbWriteMask = 0x00FFFFFF;
constexpr uint32_t kAlphaWriteMask = 0xFF000000;
constexpr float kThresholdScale = 255.0f;

// Sets or clears the given bits and keeps the others: clearing kAlphaWriteMask in 0xFFFFFFFF
// leaves 0x00FFFFFF.
uint32_t withBits(uint32_t mask, uint32_t bits, bool set) {
    return set ? mask | bits : mask & ~bits;
}

} // namespace

void VyrnCompositingMode::setBlending(Blending blending) {
    // Setting the same blending again keeps the render lists but still marks the mode as changed.
    if (blending != mValues.blending) {
        vyrnDropRenderLists();
    }
    mValues.blending = blending;
    mChanged = true;
}

void VyrnCompositingMode::apply(VyrnVisitor* visitor) {
    visitor->applyCompositingMode(this);
}

void VyrnCompositingMode::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto* mode = static_cast<VyrnCompositingMode*>(source);
    mValues = mode->mValues;
    mChanged = mode->mChanged;
}

bool VyrnCompositingMode::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    Values values;
    // Flags are stored as whole integers in this format, and anything but 0 counts as true.
    values.depthTest = stream.loadInt32() != 0;
    values.depthWrite = stream.loadInt32() != 0;
    values.colorWrite = stream.loadInt32() != 0;
    values.alphaWrite = stream.loadInt32() != 0;
    values.blending = static_cast<Blending>(stream.loadInt32());
    values.alphaThreshold = stream.loadFloat();
    values.depthOffsetFactor = stream.loadFloat();
    values.depthOffsetUnits = stream.loadFloat();
    if (!loader->ok()) {
        return false;
    }
    mValues = values;
    mChanged = true;
    return true;
}

bool VyrnCompositingMode::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const bool depthTest = loader->readBoolean();
    const bool depthWrite = loader->readBoolean();
    // These two flags exist only outside version 2, which has a 32-bit write mask further on
    // instead. They go into both the flags and the mask, so that the two agree.
    if (!loader->isVersion2()) {
        const bool colorWrite = loader->readBoolean();
        const bool alphaWrite = loader->readBoolean();
        if (!loader->ok()) {
            return false;
        }
        mValues.colorWrite = colorWrite;
        mValues.alphaWrite = alphaWrite;
        mColorWriteMask = withBits(mColorWriteMask, kRgbWriteMask, colorWrite);
        mColorWriteMask = withBits(mColorWriteMask, kAlphaWriteMask, alphaWrite);
    }
    const uint8_t blending = stream.loadUInt8();
    // Maps the byte to the range 0 to 1: 255 gives 1, and 51 gives 0.2.
    const float threshold = stream.loadUInt8() / kThresholdScale;
    const float offsetFactor = stream.loadFloatValid();
    const float offsetUnits = stream.loadFloatValid();
    if (!loader->ok()) {
        return false;
    }
    // Checked while it is still a plain number, before the cast to Blending. The test relies on
    // kAlpha and kReplace being the lowest and highest values accepted.
    if (blending < kAlpha || blending > kReplace) {
        return loader->fail(kErrBadBlending);
    }
    // Has to come before the assignment below, which overwrites the blending compared with here.
    if (blending != mValues.blending) {
        vyrnDropRenderLists();
    }
    mValues.depthTest = depthTest;
    mValues.depthWrite = depthWrite;
    mValues.blending = static_cast<Blending>(blending);
    mValues.alphaThreshold = threshold;
    mValues.depthOffsetFactor = offsetFactor;
    mValues.depthOffsetUnits = offsetUnits;
    if (loader->isVersion2() && !readVersion2Part(*loader)) {
        return false;
    }
    mChanged = true;
    return true;
}

bool VyrnCompositingMode::readVersion2Part(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    // Two bytes are enough for the compare functions, which run from 512 to 519.
    const auto depthTest = static_cast<VyrnCompareFunction>(stream.loadUInt16());
    const auto alphaTest = static_cast<VyrnCompareFunction>(stream.loadUInt16());
    VyrnBlender* blender = nullptr;
    VyrnStencil* stencil = nullptr;
    if (!reader.readOptional(blender) || !reader.readOptional(stencil)) {
        return false;
    }
    const uint32_t writeMask = stream.loadRGBACols();
    if (!reader.ok()) {
        return false;
    }
    // Nothing is stored until the whole part has been read, so a failure leaves these five members
    // as they were.
    mDepthTest = depthTest;
    mAlphaTest = alphaTest;
    mBlender = blender;
    mStencil = stencil;
    mColorWriteMask = writeMask;
    return true;
}
