/*
 * Answers a notice by showing the face's new image at once, provided the face is ready.
 */
#include "Content/dorv_DefaultContentObserver.h"

#include "Content/dorv_Face.h"

bool dorv_DefaultContentObserver::Notify(int /*geometryId*/, dorv_Face* face,
                                         vexo_uint32 /*updateCount*/) {
    return face != nullptr && face->IsReadyToShowContent() && face->ShowContentImage();
}
