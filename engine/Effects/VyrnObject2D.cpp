#include "Effects/VyrnObject2D.h"

#include "Render/VyrnGraphics2D.h"

void VyrnObject2D::setVisible(bool visible) {
    if (visible == mVisible) {
        return;
    }
    mVisible = visible;
    // The list may be gone during shut-down; then there is nothing to leave, and nothing to join.
    VyrnGraphics2D* list = visible ? VyrnGraphics2D::Instance() : VyrnGraphics2D::existing();
    if (!list) {
        return;
    }
    if (visible) {
        list->addRenderObject(this);
    } else {
        list->removeRenderObject(this);
    }
}

void VyrnObject2D::setLayer(int8_t layer) {
    mLayer = layer;
    if (VyrnGraphics2D* list = VyrnGraphics2D::existing()) {
        list->refresh();
    }
}
