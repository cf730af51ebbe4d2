/*
 * Holders of one GL name are linked in a circular list through mNext; a holder that leaves unlinks
 * itself or, when it points to itself, has the name deleted.
 */
#include "Geometry/VyrnBufferObject.h"

#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

VyrnBufferObject::VyrnBufferObject(const VyrnBufferObject& source) : mName(source.mName) {
    if (mName != 0) {
        // The copy goes in right after its source: a ring A, B becomes A, copy, B.
        mNext = source.mNext;
        source.mNext = this;
    }
}

void VyrnBufferObject::reset(uint32_t name) {
    if (mName != 0 && mName != name) {
        if (mNext == this) {
            // The last holder deletes it. Without a rendering context there is no GL object left.
            VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
            VyrnVisitor* visitor = graphics ? graphics->getVisitor() : nullptr;
            if (visitor) {
                visitor->deleteVertexBufferObject(mName);
            }
        } else {
            const VyrnBufferObject* previous = mNext;
            while (previous->mNext != this) {
                previous = previous->mNext;
            }
            previous->mNext = mNext;
            mNext = this;
        }
    }
    mName = name;
}
