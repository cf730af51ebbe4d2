/*
 * Holds the parameters of a light and, on each pre-render, enters the light with its world
 * transform in the rendering order's table instead of filing it as something to draw. Animation
 * writes single parameters and hands whatever it doesn't know to the node. Both loaders let the
 * node read its part first, then gather the light's values in a local set that replaces the old
 * one only when the whole read has succeeded.
 */
#include "Scene/VyrnLight.h"

#include <algorithm>
#include <cstring>

#include "Animation/VyrnAnimatedProperty.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr float kMaxSpotAngle = 90.0f;
constexpr float kMaxSpotExponent = 128.0f;

// With a limit of 90, an angle of 120 becomes 90 and one of -5 becomes 0.
float limited(float value, float high) {
    return value >= high ? high : value < 0 ? 0 : value;
}

// Gives null when there is no graphics instance; preRender then treats the light as dark.
VyrnRenderingOrder* lightTable() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    return graphics ? &graphics->getRenderingOrder() : nullptr;
}

} // namespace

VyrnLight::VyrnLight() {
    setType(Object3DType::kLight, "LIGHT");
}

VyrnLight::VyrnLight(const VyrnLight* source) : VyrnLight() {
    mParameters = source->mParameters;
}

VyrnLight::~VyrnLight() {
    // During shut-down the context may be gone, and with it the table of lights.
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->getRenderingOrder().removeGraphicsLight(this);
    }
}

VyrnObject3D* VyrnLight::createDuplicate() {
    auto* light = new VyrnLight(this);
    if (light) {
        // The constructor brought over only the parameters. This adds the node state and pairs the
        // two lights as duplicates; the new one has no parent.
        light->copy(this);
    }
    return light;
}

void VyrnLight::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    visitor->drawLight(this, transform, 0);
}

void VyrnLight::preRender(bool visible, const VyrnTransform* transform, float /*alpha*/) {
    // With a substitute transform the light only stores it and counts as not listed; its table
    // entry isn't touched.
    if (transform) {
        renderTransform() = *transform;
        setInRenderList(false);
        return;
    }
    const bool lit = visible && isRenderingEnabled();
    VyrnRenderingOrder* order = lit ? lightTable() : nullptr;
    if (!order) {
        setInRenderList(false);
        return;
    }
    // A light that went dark keeps its entry; taking it up again must not add a second one, which
    // would light the scene twice.
    order->setLightTransform(this, &getWorldTransform());
    setInRenderList(true);
}

void VyrnLight::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    // The cases below read values[0], so an empty track must not reach them.
    if (count < 1) {
        VyrnNode::updateProperty(property, values, count, flag);
        return;
    }
    switch (property) {
        case kAnimColor: {
            // The colour always takes four components; those that a track lacks are 0.
            float rgba[4] = {};
            // A track of three components fills red, green and blue and leaves the fourth at 0;
            // components past the fourth are ignored.
            std::memcpy(rgba, values, sizeof(float) * std::min(count, 4));
            mParameters.color = VyrnUtil::getIntColor(rgba, 4);
            break;
        }
        case kAnimIntensity: mParameters.intensity = values[0]; break;
        case kAnimSpotAngle: mParameters.spotAngle = limited(values[0], kMaxSpotAngle); break;
        case kAnimSpotExponent:
            mParameters.spotExponent = limited(values[0], kMaxSpotExponent);
            break;
        default: VyrnNode::updateProperty(property, values, count, flag); break;
    }
}

bool VyrnLight::loadMy(VyrnMyLoader* loader) {
    if (!VyrnNode::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    Parameters read;
    read.constantAttenuation = stream.loadFloat();
    read.linearAttenuation = stream.loadFloat();
    read.quadraticAttenuation = stream.loadFloat();
    read.color = stream.loadUInt32();
    read.mode = stream.loadInt32();
    read.intensity = stream.loadFloat();
    read.spotAngle = stream.loadFloat();
    read.spotExponent = stream.loadFloat();
    read.omniSpecularOff = false;
    // One check after all the reads is enough, because nothing is kept until it passes. Ranges and
    // mode aren't tested here, unlike in load.
    if (!loader->ok()) {
        return false;
    }
    mParameters = read;
    return true;
}

bool VyrnLight::load(VyrnLoader* loader) {
    if (!VyrnNode::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    Parameters read;
    read.constantAttenuation = stream.loadFloatValid();
    read.linearAttenuation = stream.loadFloatValid();
    read.quadraticAttenuation = stream.loadFloatValid();
    read.color = stream.loadRGBCols().packed();
    read.mode = stream.loadUInt8();
    read.intensity = stream.loadFloat();
    read.spotAngle = stream.loadFloatValid();
    read.spotExponent = stream.loadFloatValid();
    read.omniSpecularOff = false;
    if (!loader->ok()) {
        return false;
    }
    if (read.constantAttenuation < 0 || read.linearAttenuation < 0 ||
        read.quadraticAttenuation < 0) {
        return loader->fail(kErrNegativeAttenuation);
    }
    // Three zero factors would make the attenuation divisor zero at every distance. The negated
    // form also turns away a NaN sum, for which every comparison is false.
    if (!(read.constantAttenuation + read.linearAttenuation + read.quadraticAttenuation > 0)) {
        return loader->fail(kErrZeroAttenuation);
    }
    // The modes run without gaps from 128 to 131, so two comparisons cover them.
    if (read.mode < kAmbient || read.mode > kSpot) {
        return loader->fail(kErrUnknownLightMode);
    }
    if (read.spotAngle < 0 || read.spotAngle > kMaxSpotAngle) {
        return loader->fail(kErrBadSpotAngle);
    }
    if (read.spotExponent < 0 || read.spotExponent > kMaxSpotExponent) {
        return loader->fail(kErrBadSpotExponent);
    }
    mParameters = read;
    return true;
}
