/*
 * Stores the lighting colours, shininess and vertex colour tracking of a material, and fills them
 * from streams, animation or another material. The colours sit in separate words, but setColor()
 * can write several at once and strips the top byte from all but the diffuse one. Both loaders
 * read the whole record into locals and assign only once the stream has proved good, so a failed
 * read leaves these fields as they were.
 */
#include "Appearance/VyrnMaterial.h"

#include "Animation/VyrnAnimatedProperty.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnVisitor.h"

// Each bit is tested by itself: targets 0xC00 with 0x80FF0000 sets ambient to 0xFF0000 and diffuse
// to 0x80FF0000.
void VyrnMaterial::setColor(uint32_t targets, uint32_t argb) {
    if (targets & kAmbient) {
        mAmbient = argb & VyrnUtil::kRgbMask;
    }
    if (targets & kDiffuse) {
        mDiffuse = argb;
    }
    if (targets & kEmissive) {
        mEmissive = argb & VyrnUtil::kRgbMask;
    }
    if (targets & kSpecular) {
        mSpecular = argb & VyrnUtil::kRgbMask;
    }
}

uint32_t VyrnMaterial::getColor(uint32_t target) const {
    // The whole value is compared, not its bits, so 0xC00 matches no case. The fallback equals an
    // opaque white diffuse colour, so it cannot serve as proof of a bad target.
    switch (target) {
        case kAmbient: return mAmbient;
        case kDiffuse: return mDiffuse;
        case kEmissive: return mEmissive;
        case kSpecular: return mSpecular;
        default: return 0xFFFFFFFF;
    }
}

void VyrnMaterial::apply(VyrnVisitor* visitor) {
    visitor->applyMaterial(this);
}

void VyrnMaterial::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    if (count < 1) {
        VyrnObject3D::updateProperty(property, values, count, flag);
        return;
    }
    switch (property) {
        case kAnimAlpha:
            // The diffuse word has two animated parts. Here the stored RGB stays and the alpha is
            // replaced; the diffuse colour case swaps the arguments, so that each track leaves the
            // other's part alone.
            mDiffuse = VyrnUtil::withAlphaOf(mDiffuse, VyrnUtil::getIntColor(values, count));
            break;
        case kAnimAmbientColor: setColor(kAmbient, VyrnUtil::getIntColor(values, count)); break;
        case kAnimDiffuseColor:
            mDiffuse = VyrnUtil::withAlphaOf(VyrnUtil::getIntColor(values, count), mDiffuse);
            break;
        case kAnimEmissiveColor: setColor(kEmissive, VyrnUtil::getIntColor(values, count)); break;
        case kAnimShininess:
            // Clamps to 0 through 128: 200 becomes 128 and -5 becomes 0.
            mShininess = values[0] >= kMaxShininess ? kMaxShininess : values[0] < 0 ? 0 : values[0];
            break;
        case kAnimSpecularColor: setColor(kSpecular, VyrnUtil::getIntColor(values, count)); break;
        default: VyrnObject3D::updateProperty(property, values, count, flag); break;
    }
}

void VyrnMaterial::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    // The cast is unchecked, so the source must be a material.
    const auto* material = static_cast<VyrnMaterial*>(source);
    mAmbient = material->mAmbient;
    mDiffuse = material->mDiffuse;
    mEmissive = material->mEmissive;
    mSpecular = material->mSpecular;
    mShininess = material->mShininess;
    mVertexColorTracking = material->mVertexColorTracking;
}

bool VyrnMaterial::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t ambient = stream.loadUInt32();
    const uint32_t diffuse = stream.loadUInt32();
    const uint32_t emissive = stream.loadUInt32();
    const uint32_t specular = stream.loadUInt32();
    const float shininess = stream.loadFloat();
    const int32_t tracking = stream.loadInt32();
    if (!loader->ok()) {
        return false;
    }
    // Going through setColor() drops whatever the stream holds in the top byte of the three
    // colours without alpha.
    setColor(kAmbient, ambient);
    setColor(kDiffuse, diffuse);
    setColor(kEmissive, emissive);
    setColor(kSpecular, specular);
    setShininess(shininess);
    setVertexColorTrackingEnable(tracking != 0);
    return true;
}

bool VyrnMaterial::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t ambient = stream.loadRGBCols().packed();
    const uint32_t diffuse = stream.loadRGBACols();
    const uint32_t emissive = stream.loadRGBCols().packed();
    const uint32_t specular = stream.loadRGBCols().packed();
    const float shininess = stream.loadFloatValid();
    const bool tracking = loader->readBoolean();
    if (!loader->ok()) {
        return false;
    }
    // Tested after the stream check, so that a short read is not reported as a bad shininess. Both
    // 0 and 128 pass.
    if (shininess < 0 || shininess > kMaxShininess) {
        return loader->fail(kErrBadShininess);
    }
    mAmbient = ambient;
    mDiffuse = diffuse;
    mEmissive = emissive;
    mSpecular = specular;
    mShininess = shininess;
    mVertexColorTracking = tracking;
    return true;
}
