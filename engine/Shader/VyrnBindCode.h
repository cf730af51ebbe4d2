#pragma once

#include <cstdint>

/// What a uniform can follow. Matrices come row by row unless said otherwise; "direction" and
/// "position" are a matrix applied to (0, 0, -1, 0) and to (0, 0, 0, 1).
enum VyrnBindCode : int32_t {
    kBindAlphaFactor = 384, ///< Of a node and all its ancestors.
    kBindBones = 385,       ///< Of the skinned mesh being drawn.
    kBindCameraFar = 386,
    kBindCameraFovY = 387,
    kBindCameraNear = 388,
    kBindCameraProjection = 389,
    kBindCameraSpaceDirection = 390, ///< Of the source's general transform x the transposed view.
    kBindCameraSpacePosition = 391,
    kBindCompositeTransform = 392,
    kBindGeneralTransform = 394,
    kBindModelSpaceDirection = 395, ///< Of the same x the drawn node's transposed world matrix.
    kBindModelSpacePosition = 396,
    kBindOrientation = 397, ///< A matrix for a mat3, else a quaternion.
    kBindScale = 398,
    kBindTranslation = 399,
    kBindWorldDirection = 400,
    kBindWorldPosition = 401,
    kBindTransform = 402, ///< The product of two nodes' world matrices.
    kBindTransformsFrom = 403,
    kBindTransformsTo = 404,
    kBindLightVector = 405,         ///< In eye space: towards a directional light, else its place.
    kBindModelViewProjection = 406, ///< Of the node being drawn, column by column.
    kBindModelView = 407,           ///< Likewise.
    kBindNormalMatrix = 408,        ///< The inverse of the rotating part of kBindModelView.
    kBindTime = 409,                ///< Seconds of uptime.
    kBindPlainValue = 410,
};
