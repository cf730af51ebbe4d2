#pragma once

#include "Core/VyrnStl_Vector.h"

/// Running totals of a visitor's work, for diagnostics. They wrap.
struct VyrnRenderingInformation {
    ~VyrnRenderingInformation() {
        for (void* block : blocks) {
            VyrnFree(block);
        }
    }

    uint32_t verticesDrawn = 0;
    uint32_t textureBytesBound = 0;
    uint32_t fixedFunctionDraws = 0;
    uint32_t programmableDraws = 0;
    uint32_t textureBytesUploaded = 0;
    VyrnStl_Vector<void*> blocks; ///< Owned.
};
