/*
 * Computes how many bytes a provider's picture takes and makes or recognises engine images of that
 * size. ByteCount is the gate for the other two methods: when it is 0, Fits answers false and
 * MakeImage gives an empty pointer. Both apply the same doubled width for eYCrCb, so an image that
 * was made for a shape also fits it later.
 */
#include "Content/dorv_ImageShape.h"

#include <cstring>

#include "Geometry/dorv_ConvertFormat.h"
#include "Image/VyrnImage2D.h"

namespace {

/// Beyond this an image could not be made by the engine, nor its size be held in 32 bits.
constexpr uint64_t kMaxBytes = INT32_MAX;

/// Bytes of one picture pixel as the provider delivers it; 0 for an unknown format.
uint64_t bytesPerPixel(dorv_ImageFormat format) {
    switch (format) {
        case e565:
        case e4444:
        case e5551:
        case eYCrCb: return 2;
        case e888: return 3;
        case e8888: return 4;
    }
    return 0;
}

} // namespace

vexo_uint32 dorv_ImageShape::ByteCount() const {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Two positive 32-bit sides times at most 4 bytes stay below 2^64, so the product cannot wrap
    // before it is compared with the limit.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * bytesPerPixel(format);
    return bytes <= kMaxBytes ? static_cast<vexo_uint32>(bytes) : 0;
}

bool dorv_ImageShape::Fits(const dorv_SharedImage& image) const {
    if (!image || ByteCount() == 0) {
        return false;
    }
    const int64_t engineWidth = format == eYCrCb ? int64_t{width} * 2 : width;
    return image->getFormat() == dorv_ConvertFormat(format) && image->getWidth() == engineWidth &&
           image->getHeight() == height && image->getByteSize() == ByteCount();
}

dorv_SharedImage dorv_ImageShape::MakeImage() const {
    dorv_SharedImage shared;
    if (ByteCount() == 0) {
        return shared;
    }
    // Doubling cannot overflow here, because a ByteCount above 0 already bounds width * 2 *
    // height. A 640 x 480 eYCrCb picture has 614400 bytes and becomes an image 1280 wide.
    const int32_t engineWidth = format == eYCrCb ? width * 2 : width;
    auto* image = new VyrnImage2D(dorv_ConvertFormat(format), engineWidth, height);
    if (image == nullptr) {
        return shared;
    }
    if (!image->hasPixels() || image->getByteSize() != ByteCount()) {
        delete image;
        return shared;
    }
    image->setSaveMemoryMode(false);
    std::memset(image->getImageArray(), 0, image->getByteSize());
    shared.Attach(image);
    return shared;
}
