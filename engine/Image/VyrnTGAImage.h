#pragma once

#include "Image/VyrnFormatedImage.h"

/// An uncompressed TGA of 24 or 32 bits. The rows stay in the file's order.
class VyrnTGAImage : public VyrnFormatedImage {
public:
    using VyrnFormatedImage::load;
    bool load(const uint8_t* data, uint32_t size) override;
};
