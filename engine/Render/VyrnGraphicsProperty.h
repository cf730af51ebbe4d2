#pragma once

#include <cstdint>

/// The indices of the graphics context's property array.
enum VyrnGraphicsProperty : uint32_t {
    kPropAntialiasingSupported = 0,
    kPropTrueColorSupported = 1,
    kPropDitheringSupported = 2,
    kPropMipmappingSupported = 3,
    kPropPerspectiveCorrectionSupported = 4,
    kPropLocalCameraLightingSupported = 5,
    kPropMaxLights = 6,
    kPropMaxViewportWidth = 7,
    kPropMaxViewportHeight = 8,
    kPropMaxViewportDimension = 9,
    kPropMaxTextureDimension = 10,
    kPropMaxSpriteCropDimension = 11,
    kPropMaxTransformsPerVertex = 12,
    kPropTextureUnits = 13,
    kPropReserved = 15,
    kPropMaterialsEnabled = 16,
    kPropImageDriverUpdate = 17, ///< An image's GL texture is deleted before each new upload.
    kPropParticlesEnabled = 18,
    kPropFixedFunctionEnabled = 19,
    kPropRendererReady = 20,
    kPropFarCulling = 21,
    kPropNearCulling = 22,
    kPropSkipFrustumTest = 23,
    kPropDepthBufferEnabled = 24,
    kPropAlwaysReloadCamera = 26,
    kPropViewportCoversDevice = 27,
    kPropLastRendered = 28,    ///< A world or node, only ever compared.
    kPropVisitor = 29,         ///< A pointer.
    kPropCameraTransform = 30, ///< A pointer.
    kPropCamera = 31,          ///< A pointer.
    kPropOwnsCamera = 32,
    kPropHints = 33,
    kPropDepthRangeNear = 34, ///< The bits of a float.
    kPropDepthRangeFar = 35,  ///< The bits of a float.
    kPropExternalVisitor = 36,

    // The viewport as it was given, from the top left corner.
    kPropViewportX = 37,
    kPropViewportRight = 38,
    kPropViewportY = 39,
    kPropViewportBottom = 40,
    kPropViewportWidth = 41,
    kPropViewportHeight = 42,

    kPropDeviceHeightCopy = 43,
    kPropTargetX = 44,
    kPropTargetY = 45,
    kPropTargetWidthLimit = 46,
    kPropTargetHeightLimit = 47,

    // The viewport as GL takes it, from the bottom left corner.
    kPropDeviceViewportX = 48,
    kPropDeviceViewportRight = 49,
    kPropDeviceViewportY = 50,
    kPropDeviceViewportTop = 51,
    kPropDeviceViewportWidth = 55,
    kPropDeviceViewportHeight = 56,

    kPropFrameNumber = 52,
    kPropDeviceWidth = 53,
    kPropDeviceHeight = 54,
    kPropDitherHint = 57,
    kPropAntialiasHint = 58,
    kPropTrueColorHint = 59,
    kPropTarget = 60, ///< A pointer.
    kPropCount = 61,
};
