#pragma once

#include "vexo_Types.h"

class dorv_Face;

/// Decides when a face shows the content that it has received.
class dorv_IContentObserver {
public:
    virtual ~dorv_IContentObserver() = default;

    /// `updateCount` is how often the face was updated since it last notified. True when the
    /// content was shown.
    virtual bool Notify(int geometryId, dorv_Face* face, vexo_uint32 updateCount) = 0;
};
