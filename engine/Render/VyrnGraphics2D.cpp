/*
 * Keeps a list of 2D objects and draws those whose layer lies in a given range, lower layers
 * first. Adding or removing an object only marks the list unsorted; the next drawing sorts it once
 * and then reuses that order. The visitor is fetched from the 3D context at each use, and without
 * one nothing is drawn.
 */
#include "Render/VyrnGraphics2D.h"

#include <limits>

#include "Core/VyrnQsort.h"
#include "Effects/VyrnObject2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

bool compareSprites(VyrnObject2D* const* a, VyrnObject2D* const* b) {
    return (*a)->getLayer() < (*b)->getLayer();
}

} // namespace

void VyrnGraphics2D::Init() {
    mSorted = false;
    if (VyrnVisitor* visitor = getVisitor()) {
        visitor->init2DRendering();
    }
}

VyrnVisitor* VyrnGraphics2D::getVisitor() const {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    return graphics ? graphics->getVisitor() : nullptr;
}

void VyrnGraphics2D::addRenderObject(VyrnObject2D* object) {
    if (!object) {
        return;
    }
    EngineUnitScope engineUnit;
    (void)mObjects.push_back(object);
    mSorted = false;
}

void VyrnGraphics2D::removeRenderObject(VyrnObject2D* object) {
    EngineUnitScope engineUnit;
    mObjects.remove(object);
    mSorted = false;
}

void VyrnGraphics2D::sort() {
    if (mObjects.size() > 1) {
        // The bounds are both inclusive, hence size minus one; the check above keeps an empty list
        // from giving -1.
        VyrnQsortPointers(mObjects.data(), 0, static_cast<int32_t>(mObjects.size()) - 1,
                          compareSprites);
    }
}

void VyrnGraphics2D::render(int32_t first, int32_t last) {
    VyrnVisitor* visitor = getVisitor();
    if (!visitor) {
        return;
    }
    if (!mSorted) {
        sort();
        finalize();
    }
    visitor->start2DRendering();
    for (uint32_t i = 0; i < mObjects.size(); ++i) {
        VyrnObject2D* object = mObjects[i];
        if (first <= object->getLayer() && object->getLayer() < last) {
            object->draw(visitor);
        }
    }
    visitor->end2DRendering();
}

void VyrnGraphics2D::render() {
    // The sum is an int, so the range is -128 up to 128, and layer 127 is still drawn.
    render(std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max() + 1);
}
