/*
 * Decodes a BMP in one pass: the headers are checked and the pixel bytes proved to fit before
 * anything is allocated, then rows are copied without their padding and red and blue are swapped.
 * Rows keep the file's order, so the bottom row comes first in memory.
 */
#include "Image/VyrnBMPImage.h"

#include <cstring>

#include "Core/VyrnError.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;

// Where the fields lie in the file.
constexpr uint32_t kPixelOffsetField = 10;
constexpr uint32_t kInfoSizeField = 14;
constexpr uint32_t kWidthField = 18;
constexpr uint32_t kHeightField = 22;
constexpr uint32_t kBitsField = 28;
constexpr uint32_t kCompressionField = 30;
constexpr uint16_t kBitsPerPixel = 24;

// Copies the bytes because fields such as the width at offset 18 are not aligned. It checks no
// bounds, so the caller must have tested the size first.
template <typename T>
T readAt(const uint8_t* data, uint32_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof(value));
    return value;
}

} // namespace

bool VyrnBMPImage::load(const uint8_t* data, uint32_t size) {
    if (!data || size < kPixelOffset) {
        return vyrnFail(kErrMalformedData);
    }
    std::memcpy(mFileHeader, data, sizeof(mFileHeader));
    std::memcpy(mInfoHeader, data + kFileHeaderBytes, sizeof(mInfoHeader));
    const auto width = readAt<int32_t>(data, kWidthField);
    const auto height = readAt<int32_t>(data, kHeightField);
    // Only bottom-up rows of 24 bits, uncompressed, right after the two headers.
    const bool plain = readAt<uint32_t>(data, kPixelOffsetField) == kPixelOffset &&
                       readAt<uint32_t>(data, kInfoSizeField) == kInfoHeaderBytes &&
                       readAt<uint16_t>(data, kBitsField) == kBitsPerPixel &&
                       readAt<uint32_t>(data, kCompressionField) == 0;
    if (!plain || width <= 0 || height <= 0) {
        return vyrnFail(kErrMalformedData);
    }
    // 64 bits keep the products from overflowing. A width of 5 gives 15 bytes of pixels and a
    // stride of 16, so two such rows need at least 16 + 15 = 31 bytes.
    const uint64_t rowBytes = uint64_t{static_cast<uint32_t>(width)} * 3;
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    // The last row may lack its padding.
    if (stride * (static_cast<uint32_t>(height) - 1) + rowBytes > size - kPixelOffset) {
        return vyrnFail(kErrMalformedData);
    }
    uint8_t* pixels = allocatePixels(kRGB, width, height);
    if (!pixels) {
        return vyrnFail(kErrOutOfMemory);
    }
    const uint8_t* source = data + kPixelOffset;
    for (int32_t row = 0; row < height; ++row, source += stride, pixels += rowBytes) {
        std::memcpy(pixels, source, rowBytes);
    }
    swapRGB();
    return true;
}
