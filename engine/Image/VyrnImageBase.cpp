/*
 * Derives the byte size of a picture from its format and sides, and reads those values from the
 * streams of two loaders. setLayout stores the three and applyFormat works out the rest, so both
 * ways of loading meet the same limit of INT32_MAX bytes. When a size breaks the limit, loadMy
 * goes on with a 0 x 0 image, while load fails the record.
 */
#include "Image/VyrnImageBase.h"

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

/// 0 for the formats whose pixels are not counted in whole bytes.
int32_t bytesPerPixelOf(int32_t format) {
    switch (format) {
        case VyrnImageBase::kAlpha:
        case VyrnImageBase::kLuminance: return 1;
        case VyrnImageBase::kLuminanceAlpha:
        case VyrnImageBase::kRGB565:
        case VyrnImageBase::kRGBA5551:
        case VyrnImageBase::kRGBA4444: return 2;
        case VyrnImageBase::kRGB: return 3;
        case VyrnImageBase::kRGBA: return 4;
        default: return 0;
    }
}

// Clears the lowest set bit: 12 & 11 is 8, so 12 is refused, while 16 & 15 is 0. A side of 0
// passes as well.
bool isPowerOfTwo(int32_t side) {
    return (static_cast<uint32_t>(side) & (static_cast<uint32_t>(side) - 1)) == 0;
}

} // namespace

bool VyrnImageBase::hasPowerOfTwoSides() const {
    return isPowerOfTwo(mWidth) && isPowerOfTwo(mHeight);
}

bool VyrnImageBase::isTransparent() const {
    switch (mFormat) {
        case kAlpha:
        case kLuminanceAlpha:
        case kRGBA:
        case kRGBA5551:
        case kRGBA4444: return true;
        default: return false;
    }
}

bool VyrnImageBase::applyFormat() {
    // A .pvr format gives 0 here and keeps the count already stored, so a count from
    // setBytesPerPixel has to be in place beforehand.
    if (const int32_t bytes = bytesPerPixelOf(mFormat)) {
        mBytesPerPixel = bytes;
    }
    // Taken in 64 bits, since 32768 x 16384 x 4 is 2147483648, one more than INT32_MAX. Negative
    // sides wrap here, and the test below then discards the product.
    const uint64_t size = static_cast<uint64_t>(mWidth) * static_cast<uint32_t>(mHeight) *
                          static_cast<uint32_t>(mBytesPerPixel);
    if (mWidth < 0 || mHeight < 0 || mBytesPerPixel < 0 || size > INT32_MAX) {
        mWidth = 0;
        mHeight = 0;
        mByteSize = 0;
        return false;
    }
    mByteSize = static_cast<uint32_t>(size);
    return true;
}

bool VyrnImageBase::setLayout(int32_t format, int32_t width, int32_t height) {
    mFormat = static_cast<e_component_type>(format);
    mWidth = width;
    mHeight = height;
    return applyFormat();
}

void VyrnImageBase::clearLayout() {
    mFormat = kNoFormat;
    mWidth = 0;
    mHeight = 0;
    mBytesPerPixel = 0;
    mCompressedSize = 0;
    mByteSize = 0;
}

bool VyrnImageBase::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const int32_t format = stream.loadInt32();
    const int32_t width = stream.loadInt32();
    const int32_t height = stream.loadInt32();
    if (!loader->ok()) {
        return false;
    }
    // An impossible layout makes an image without pixels, as an unreadable file does.
    setLayout(format, width, height);
    mChanged = true;
    return true;
}

bool VyrnImageBase::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t format = loader->isVersion2() ? stream.loadUInt32() : stream.loadUInt8();
    const bool isMutable = loader->readBoolean();
    const uint32_t width = stream.loadUInt32();
    const uint32_t height = stream.loadUInt32();
    if (!loader->ok()) {
        return false;
    }
    const uint32_t lastFormat = loader->isVersion2() ? kPvrRGBA : kRGBA;
    // The sides are tested while still unsigned, because 0x80000000 and above would turn negative
    // in the casts below.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || format < kAlpha ||
        format > lastFormat) {
        return loader->fail(kErrMalformedData);
    }
    if (!setLayout(static_cast<int32_t>(format), static_cast<int32_t>(width),
                   static_cast<int32_t>(height))) {
        return loader->fail(kErrMalformedData);
    }
    mMutable = isMutable;
    return true;
}
