#pragma once

#include "Image/VyrnFormatedImage.h"

/// An uncompressed, bottom-up BMP of 24 bits whose pixels follow the 40-byte information header.
class VyrnBMPImage : public VyrnFormatedImage {
public:
    using VyrnFormatedImage::load;
    bool load(const uint8_t* data, uint32_t size) override;

private:
    /// The file header and two more bytes, and the information header, as read.
    uint8_t mFileHeader[16] = {};
    uint8_t mInfoHeader[40] = {};
};
