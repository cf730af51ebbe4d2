/*
 * Checks, stores and reads the pair of filter codes that textures share. The two loaders first let
 * the base class consume its part of the record, then read the filters only for version 2. For
 * other versions the derived texture reads them later, through the same protected helpers.
 */
#include "Image/VyrnTexture.h"

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

bool isLevelFilter(int32_t filter) {
    return filter >= VyrnTexture::kFilterBaseLevel && filter <= VyrnTexture::kFilterNearest;
}

bool isImageFilter(int32_t filter) {
    return filter >= VyrnTexture::kFilterLinear && filter <= VyrnTexture::kFilterAnisotropic;
}

/// A file knows no anisotropic filter.
bool isStoredImageFilter(int32_t filter) {
    return filter == VyrnTexture::kFilterLinear || filter == VyrnTexture::kFilterNearest;
}

} // namespace

void VyrnTexture::setFiltering(int32_t levelFilter, int32_t imageFilter) {
    if (isLevelFilter(levelFilter)) {
        mLevelFilter = static_cast<Filter>(levelFilter);
    }
    if (isImageFilter(imageFilter)) {
        mImageFilter = static_cast<Filter>(imageFilter);
    }
}

void VyrnTexture::copyFiltering(const VyrnTexture& other) {
    mLevelFilter = other.mLevelFilter;
    mImageFilter = other.mImageFilter;
}

void VyrnTexture::readFilterWords(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    const int32_t levelFilter = stream.loadInt32();
    const int32_t imageFilter = stream.loadInt32();
    // Both words are consumed before the check, and a failed read leaves both filters as they
    // were.
    if (reader.ok()) {
        mLevelFilter = static_cast<Filter>(levelFilter);
        mImageFilter = static_cast<Filter>(imageFilter);
    }
}

bool VyrnTexture::readFilterBytes(VyrnRecordReader& reader, VyrnErrorCode whenUnknown) {
    VyrnStreamIterator& stream = reader.stream();
    const uint8_t levelFilter = stream.loadUInt8();
    const uint8_t imageFilter = stream.loadUInt8();
    if (!reader.ok()) {
        return false;
    }
    // The pair 208, 209 passes, while 208, 211 fails because the anisotropic code is refused here,
    // although setFiltering would accept it.
    if (!isLevelFilter(levelFilter) || !isStoredImageFilter(imageFilter)) {
        return reader.fail(whenUnknown);
    }
    setFiltering(levelFilter, imageFilter);
    return true;
}

bool VyrnTexture::loadMy(VyrnMyLoader* loader) {
    if (!VyrnTransformable::loadMy(loader)) {
        return false;
    }
    if (loader->isVersion2()) {
        readFilterWords(*loader);
    }
    return loader->ok();
}

bool VyrnTexture::load(VyrnLoader* loader) {
    if (!VyrnTransformable::load(loader)) {
        return false;
    }
    // Reading filters for another version here would consume bytes that belong to the derived
    // class's fields.
    return !loader->isVersion2() || readFilterBytes(*loader, kErrBadTextureFilter);
}
