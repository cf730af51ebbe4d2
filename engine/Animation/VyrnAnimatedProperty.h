#pragma once

#include <cstdint>

/// What an animation track can drive, as files store it. Tracks take the spare ids, but no class
/// acts on them.
enum VyrnAnimatedProperty : int32_t {
    kAnimAlpha = 256,
    kAnimAmbientColor = 257,
    kAnimColor = 258,
    kAnimCrop = 259,
    kAnimDensity = 260,
    kAnimDiffuseColor = 261,
    kAnimEmissiveColor = 262,
    kAnimFarDistance = 263,
    kAnimFieldOfView = 264,
    kAnimIntensity = 265,
    kAnimMorphWeights = 266,
    kAnimNearDistance = 267,
    kAnimOrientation = 268,
    kAnimPickability = 269,
    kAnimScale = 270,
    kAnimShininess = 271,
    kAnimSpecularColor = 272,
    kAnimSpotAngle = 273,
    kAnimSpotExponent = 274,
    kAnimTranslation = 275,
    kAnimVisibility = 276, ///< The last that M3G knows.
    kAnimSpare277 = 277,
    kAnimSpare278 = 278,
    kAnimSpare279 = 279,
    kAnimSpare280 = 280,
    kAnimSpare281 = 281,
    kAnimSpare282 = 282,
    kAnimDepthClear = 283,
    kAnimSpare284 = 284,
    kAnimStencilClear = 285,
    kAnimOrientationAndTranslation = 286, ///< Seven values. No track takes it.
    kAnimTransform = 287,                 ///< Marks the composite stale. No track takes it.
    kAnimSpare288 = 288,
    kAnimTranslationX = 292,
    kAnimTranslationY = 293,
    kAnimTranslationZ = 294,
    kAnimScaleX = 295,
    kAnimScaleY = 296,
    kAnimScaleZ = 297,
    kAnimActiveAppearance = 298,

    kAnimFirstProperty = kAnimAlpha,
    kAnimLastProperty = kAnimActiveAppearance,
};

/// The most floats that an animated value may have.
constexpr uint32_t kMaxAnimatedComponents = 256;
