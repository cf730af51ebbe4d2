#pragma once

#include "Render/VyrnGraphics3D.h"

/// Has the next frame file every mesh again, as it must when one may have moved to another layer
/// or pass.
inline void vyrnDropRenderLists() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::Instance()) {
        graphics->getRenderingOrder().resetRenderList();
    }
}
