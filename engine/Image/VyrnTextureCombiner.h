/*
 * Describes the combining step of a texture unit as two channels, colour and alpha, each with one
 * function and three source codes. Copying and setChannels treat the channels as a pair.
 */
#pragma once

#include "Scene/VyrnObject3D.h"

/// How a texture unit computes its colour and its alpha from up to three sources each.
class VyrnTextureCombiner : public VyrnObject3D {
public:
    enum Function : int32_t {
        kAdd = 229,
        kAddSigned = 230,
        kDot3RGB = 231,
        kDot3RGBA = 232,
        kInterpolate = 233,
        kModulate = 234,
        kReplace = 235,
        kSubtract = 236,
    };

    enum Source : int32_t { kConstant = 237, kPrimary = 238, kPrevious = 239, kTexture = 240 };

    /// Bits that may be added to a source.
    static constexpr int32_t kOneMinus = 0x100;
    // Source codes fit in the low byte, so both flags can be added and masked off again: kConstant
    // | kSourceAlpha is 0xED | 0x200 = 0x2ED.
    static constexpr int32_t kSourceAlpha = 0x200;

    struct Channel {
        Function function = kModulate;
        int32_t sources[3] = {kTexture, kPrevious, kConstant | kSourceAlpha};
    };

    VyrnTextureCombiner() = default;

    const Channel& getColorChannel() const { return mColor; }
    const Channel& getAlphaChannel() const { return mAlpha; }
    void setChannels(const Channel& color, const Channel& alpha) {
        mColor = color;
        mAlpha = alpha;
    }

    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override {
        VyrnObject3D::copy(source);
        // The cast is unchecked, so the source must be a combiner.
        const auto* combiner = static_cast<VyrnTextureCombiner*>(source);
        setChannels(combiner->mColor, combiner->mAlpha);
    }

private:
    Channel mColor;
    Channel mAlpha;
};
