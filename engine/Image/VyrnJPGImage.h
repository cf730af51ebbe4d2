#pragma once

#include "Image/VyrnFormatedImage.h"

struct jpeg_decompress_struct;

/// A grey or colour JPEG. Any other file sets the status word to kErrUndecodableImage.
class VyrnJPGImage : public VyrnFormatedImage {
public:
    using VyrnFormatedImage::load;
    bool load(const uint8_t* data, uint32_t size) override;

private:
    bool decodeGuarded(jpeg_decompress_struct& jpeg, const uint8_t* data, uint32_t size);
    bool decode(jpeg_decompress_struct& jpeg, const uint8_t* data, uint32_t size);
};
