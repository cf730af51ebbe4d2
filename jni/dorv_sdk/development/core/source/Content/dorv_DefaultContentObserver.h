#pragma once

#include "Content/dorv_IContentObserver.h"

/// Shows content as soon as it arrives.
class dorv_DefaultContentObserver : public dorv_IContentObserver {
public:
    bool Notify(int geometryId, dorv_Face* face, vexo_uint32 updateCount) override;
};
