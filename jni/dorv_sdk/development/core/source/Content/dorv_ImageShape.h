#pragma once

#include "Content/dorv_SharedImage.h"
#include "Player/DORV.h"

/// The size and pixel format of a provider's picture.
struct dorv_ImageShape {
    vexo_int32 width = 0;
    vexo_int32 height = 0;
    dorv_ImageFormat format = e565;

    bool operator==(const dorv_ImageShape& other) const {
        return width == other.width && height == other.height && format == other.format;
    }

    /// 0 for a shape that no picture can have: empty, negative, too large or of an unknown format.
    vexo_uint32 ByteCount() const;
    /// Whether the image is what `MakeImage` would make. False for an empty pointer.
    bool Fits(const dorv_SharedImage& image) const;
    /// A cleared image in the current memory unit that keeps its pixels after the upload, twice as
    /// wide for eYCrCb. Empty when it cannot be made.
    dorv_SharedImage MakeImage() const;
};
