#pragma once

#include "Image/VyrnFormatedImage.h"

/// An uncompressed, bottom-up BMP of 24 bits whose pixels follow the 40-byte information header.
class VyrnBMPImage : public VyrnFormatedImage {
public:
    using VyrnFormatedImage::load;
    bool load(const uint8_t* data, uint32_t size) override;
};
