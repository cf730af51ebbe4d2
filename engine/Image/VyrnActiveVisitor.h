#pragma once

#include "Render/VyrnGraphics3D.h"

/// The graphics context's visitor, or null while there is none. It never makes the context, so
/// destructors may call it during shut-down.
inline VyrnVisitor* vyrnActiveVisitor() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getVisitor() : nullptr;
}
