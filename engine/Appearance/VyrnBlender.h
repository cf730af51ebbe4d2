/*
 * Declares the blend state that a version 2 compositing mode can refer to: a factor for source and
 * destination, separately for colour and alpha, one function for each of the two, and a constant
 * colour.
 */
#pragma once

#include "Scene/VyrnObject3D.h"

/// Separate blend factors and functions for colour and alpha. Abstract: no file makes one.
class VyrnBlender : public VyrnObject3D {
public:
    enum Function : int32_t { kAdd = 88, kSubtract = 89, kReverseSubtract = 90 };

    // Four of these values double as selectors for the getters. On a new blender
    // getBlendFactor(kSourceColor) returns kOne, 113, which is the factor in that slot and not the
    // selector 114.
    enum Factor : int32_t {
        kZero = 112,
        kOne = 113,
        kSourceColor = 114,
        kOneMinusSourceColor = 115,
        kSourceAlpha = 116,
        kOneMinusSourceAlpha = 117,
        kDestinationAlpha = 118,
        kOneMinusDestinationAlpha = 119,
        kDestinationColor = 120,
        kOneMinusDestinationColor = 121,
        kSourceAlphaSaturate = 122,
        kConstantColor = 123,
        kOneMinusConstantColor = 124,
        kConstantAlpha = 125,
        kOneMinusConstantAlpha = 126,
    };

    uint32_t getBlendColor() const { return mBlendColor; }
    void setBlendColor(uint32_t argb) { mBlendColor = argb; }

    void setBlendFactors(int32_t sourceColor, int32_t sourceAlpha, int32_t destinationColor,
                         int32_t destinationAlpha);
    /// `which` is kSourceColor, kSourceAlpha, kDestinationColor or kDestinationAlpha; 0 otherwise.
    int32_t getBlendFactor(int32_t which) const;

    void setBlendFunctions(int32_t color, int32_t alpha);
    /// `which` is kSourceColor or kSourceAlpha; 0 otherwise.
    int32_t getBlendFunction(int32_t which) const;

protected:
    // Protected, so that only a derived class can be constructed.
    VyrnBlender() { setType(Object3DType::kBlender, "BLENDER"); }

private:
    uint32_t mBlendColor = 0;
    // The defaults amount to no blending: source times one plus destination times zero gives the
    // source.
    int32_t mAlphaFunction = kAdd;
    int32_t mColorFunction = kAdd;
    int32_t mSourceAlpha = kOne;
    int32_t mSourceColor = kOne;
    int32_t mDestinationAlpha = kZero;
    int32_t mDestinationColor = kZero;
};
