#pragma once

#include <cstdint>

enum eGfxImpl : int32_t { kGfxSoftware = 1, kGfxOpenGLES = 2 };

/// Which submeshes a pass draws.
enum eRenderFilter : int32_t { kRenderAll = 0, kRenderOpaque = 1, kRenderTransparent = 2 };

enum eRendererPatches : int32_t {
    kPatchNone = 0,
    kPatchLightPlacement = 1, ///< Lights are placed by loading a matrix instead of multiplying.
};

/// Any other value leaves opaque nodes in the order of their filing.
enum SORT_OPAQUE_HURISTICS : int32_t {
    kSortByTexture = 1,
    kSortFrontToBack = 2,
    kSortBackToFront = 3,
};
