/*
 * Loads an encoded file into the image's own buffer or into its cache record. For a record, the
 * image first decodes as if it had none, and the pixels move over only when sides, format and size
 * agree with the record.
 */
#include "Image/VyrnFormatedImage.h"

#include "Core/VyrnError.h"

bool VyrnFormatedImage::decodeFile(const char* path) {
    VyrnPixelBuffer file;
    if (!path || !file.readFile(path)) {
        setStatus(kErrUnreadableFile);
        return false;
    }
    setFromFile(true);
    if (!load(file.data(), file.size())) {
        discardPixels();
        return false;
    }
    return true;
}

bool VyrnFormatedImage::decodeFileInto(TextureData& record, const char* path) {
    // While the record is set aside, the decoder fills pixels of the image's own.
    TextureData* held = exchangeRecord(nullptr);
    EnginePixelsScope enginePixels;
    const bool decoded = decodeFile(path) && getWidth() == record.width &&
                         getHeight() == record.height && getFormat() == record.format &&
                         getByteSize() <= record.dataSize;
    if (decoded) {
        movePixelsTo(record);
    }
    // After a move this clears just the layout; after a failure it also frees the decoded pixels.
    // The record is then put back and gives the image its layout again.
    discardPixels();
    exchangeRecord(held);
    takeLayoutOf(record);
    setFromFile(true);
    return decoded && record.pixels.data() != nullptr;
}

bool VyrnFormatedImage::loadImageFile(const char* path) {
    TextureData* record = getTexData();
    return record ? decodeFileInto(*record, path) : decodeFile(path);
}

bool VyrnFormatedImage::reload() {
    TextureData* record = getTexData();
    if (!record || hasPixels()) {
        return hasPixels();
    }
    return (isFromFile() && decodeFileInto(*record, record->fileName)) || failToReload();
}
