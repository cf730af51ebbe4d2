/*
 * Turns a TGA held in memory into pixels: load checks the 18-byte header, copies the rows behind
 * it into storage from allocatePixels, and then swaps the channel order, since TGA stores blue
 * first.
 */
#include "Image/VyrnTGAImage.h"

#include <cstring>

#include "Core/VyrnError.h"

namespace {

/// No ID, no colour map, uncompressed true colour, origin 0, 0.
constexpr uint8_t kHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint32_t kWidthField = 12;
constexpr uint32_t kHeightField = 14;
constexpr uint32_t kBitsField = 16;
constexpr uint32_t kPixelOffset = 18;

// The low byte comes first: 0x40, 0x01 gives 320.
uint32_t readShort(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8;
}

} // namespace

bool VyrnTGAImage::load(const uint8_t* data, uint32_t size) {
    if (!data || size < kPixelOffset || std::memcmp(data, kHeader, sizeof(kHeader)) != 0) {
        return vyrnFail(kErrMalformedData);
    }
    const uint32_t width = readShort(data + kWidthField);
    const uint32_t height = readShort(data + kHeightField);
    const uint32_t bits = data[kBitsField];
    if (width == 0 || height == 0 || (bits != 24 && bits != 32)) {
        return vyrnFail(kErrMalformedData);
    }
    const uint32_t bytes = bits / 8;
    const uint64_t pixelBytes = uint64_t{width} * height * bytes;
    // The product is 64 bits wide because 65535 x 65535 x 4 overflows 32. The size check above
    // keeps the subtraction from wrapping. Bytes after the pixels are ignored.
    if (pixelBytes > size - kPixelOffset) {
        return vyrnFail(kErrMalformedData);
    }
    // The descriptor's row order is not followed: the rows stay as the file has them.
    uint8_t* pixels = allocatePixels(static_cast<e_component_type>(kAlpha + bytes),
                                     static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!pixels) {
        return vyrnFail(kErrOutOfMemory);
    }
    std::memcpy(pixels, data + kPixelOffset, pixelBytes);
    swapRGB();
    return true;
}
