/*
 * Moves a fog's settings in from two stream formats, from animation and from another fog, and
 * passes the fog to the visitor when it is applied. Both loaders let the base class read its part
 * first, then take the colour and the mode, because the mode decides which floats come next.
 */
#include "Appearance/VyrnFog.h"

#include "Animation/VyrnAnimatedProperty.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnVisitor.h"

void VyrnFog::apply(VyrnVisitor* visitor) {
    visitor->applyFog(this);
}

void VyrnFog::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    // The cases below read values[0], so a sample without values goes to the base class.
    if (count < 1) {
        VyrnObject3D::updateProperty(property, values, count, flag);
        return;
    }
    switch (property) {
        case kAnimColor: mColor = VyrnUtil::getIntColor(values, 3) & VyrnUtil::kRgbMask; break;
        // Negative values and NaN both fail the comparison and give 0.
        case kAnimDensity: mDensity = values[0] > 0 ? values[0] : 0; break;
        case kAnimFarDistance: mFar = values[0]; break;
        case kAnimNearDistance: mNear = values[0]; break;
        default: VyrnObject3D::updateProperty(property, values, count, flag); break;
    }
}

void VyrnFog::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto* fog = static_cast<VyrnFog*>(source);
    mMode = fog->mMode;
    mDensity = fog->mDensity;
    mNear = fog->mNear;
    mFar = fog->mFar;
    mColor = fog->mColor;
}

bool VyrnFog::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t colour = stream.loadUInt32();
    const auto mode = static_cast<Mode>(stream.loadInt32());
    // A mode other than these two is stored without taking any parameter from the stream.
    if (mode == kExponential) {
        mDensity = stream.loadFloat();
    } else if (mode == kLinear) {
        mNear = stream.loadFloat();
        mFar = stream.loadFloat();
    }
    mMode = mode;
    mColor = colour;
    return loader->ok();
}

bool VyrnFog::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t colour = stream.loadRGBCols().packed();
    const auto mode = static_cast<Mode>(stream.loadUInt8());
    // Mode 82 is followed by a density in version 2 only. Fields that the mode does not use keep
    // their earlier values.
    if (mode == kExponential || (mode == kExponentialSquared && loader->isVersion2())) {
        mDensity = stream.loadFloatValid();
    } else if (mode == kLinear) {
        mNear = stream.loadFloatValid();
        mFar = stream.loadFloatValid();
    }
    mMode = mode;
    mColor = colour;
    return loader->ok();
}
