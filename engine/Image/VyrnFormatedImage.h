#pragma once

#include "Image/VyrnImage2D.h"

/// An image that decodes a kind of file. It keeps nothing of the bytes that it is given.
class VyrnFormatedImage : public VyrnImage2D {
public:
    using VyrnImage2D::load;

    /// Decodes a whole file into pixels of the image's own. A failure leaves it empty.
    virtual bool load(const uint8_t* data, uint32_t size) = 0;

    /// Reads and decodes the file. The pixels of an image with a cache record go to the record, and
    /// must have the format and size that it expects.
    bool loadImageFile(const char* path);
    bool reload() override;

private:
    bool decodeFile(const char* path);
    bool decodeFileInto(TextureData& record, const char* path);
};
