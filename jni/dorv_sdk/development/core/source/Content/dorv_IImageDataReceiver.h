#pragma once

#include "Player/DORV.h"

/// Where the image requests of a data cursor complete.
class dorv_IImageDataReceiver {
public:
    virtual ~dorv_IImageDataReceiver() = default;

    /// The pixels are the request's own buffer, null for the same, or another buffer that lives
    /// only for this call.
    virtual void SetImage(vexo_uint32 requestId, vexo_int32 field, vexo_int32 width,
                          vexo_int32 height, dorv_ImageFormat format, const vexo_uint8* pixels) = 0;
};
