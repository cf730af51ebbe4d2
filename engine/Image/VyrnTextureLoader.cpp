/*
 * Keeps a cache of texture records keyed by name, so that asking twice for a file yields one
 * record with a higher reference count. A record is filled in one of three ways: raw or PVR bytes
 * read from a file, an encoded file decoded by an image object, or an image already in memory. The
 * last two pass through bindAndUpload, and all three finish in enter. RemoveImage undoes this when
 * the last reference goes. Records are created, entered and deleted under the engine's memory
 * unit.
 */
#include "Image/VyrnTextureLoader.h"

#include <algorithm>
#include <cstring>

#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "IO/VyrnFileName.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnActiveVisitor.h"
#include "Image/VyrnFormatedImage.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr const char* kSource = "VyrnTextureLoader";
constexpr const char* kPvrExtension = ".pvr";

/// The version-2 header of a .pvr file, which the data follows.
struct PvrHeader {
    static constexpr uint32_t kSize = 52;
    static constexpr uint32_t kPvrtc2 = 24;
    static constexpr uint32_t kPvrtc4 = 25;

    uint32_t height;
    uint32_t width;
    uint32_t formatByte;
    uint32_t bitsPerPixel;
    uint32_t alphaMask;

    // The caller must supply at least kSize bytes; the farthest word read ends at byte 44. Words
    // are copied with memcpy because the address need not be aligned for them.
    static PvrHeader read(const uint8_t* file) {
        const auto word = [file](uint32_t offset) {
            uint32_t value;
            std::memcpy(&value, file + offset, sizeof(value));
            return value;
        };
        // The values follow the order of the fields, and the height lies before the width in the
        // file. Only the low byte of the word at 16 selects the format.
        return {word(4), word(8), word(16) & 0xFF, word(24), word(40)};
    }

    /// Only the top level; the smallest blocks of each kind set the least size.
    uint64_t dataSize() const {
        // Each side is raised to its minimum before multiplying. A 4 x 4 image of kind kPvrtc2 at
        // 2 bits counts as 16 x 8 and needs 32 bytes; a 64 x 64 one of kind kPvrtc4 at 4 bits
        // needs 2048. Zero bits per pixel gives 0, which readPvr refuses.
        const auto bytes = [this](uint32_t minWidth, uint32_t minHeight) {
            return uint64_t{bitsPerPixel} * std::max(width, minWidth) *
                   std::max(height, minHeight) / 8;
        };
        switch (formatByte) {
            case kPvrtc2: return bytes(16, 8);
            case kPvrtc4: return bytes(8, 8);
            default: return bytes(4, 4);
        }
    }

    int32_t format() const {
        const bool alpha = alphaMask != 0;
        switch (formatByte) {
            case kPvrtc2: return alpha ? VyrnImageBase::kPvrtc2RGBA : VyrnImageBase::kPvrtc2RGB;
            case kPvrtc4: return alpha ? VyrnImageBase::kPvrtc4RGBA : VyrnImageBase::kPvrtc4RGB;
            default: return VyrnImageBase::kPvrRGBA;
        }
    }
};

/// False when the text does not fit, terminator included.
template <size_t Size>
bool copyText(char (&destination)[Size], const char* text) {
    // Null counts as empty text. An array of 16 takes at most 15 characters, and the copy of
    // length + 1 brings the terminator along.
    const size_t length = text ? pVyrnPorting->strlen(text) : 0;
    if (length >= Size) {
        return false;
    }
    std::memcpy(destination, text ? text : "", length + 1);
    return true;
}

bool readPvr(TextureData& record, const char* path) {
    VyrnPixelBuffer& file = record.pixels;
    if (!file.readFile(path) || file.size() < PvrHeader::kSize) {
        file.reset();
        return false;
    }
    const PvrHeader header = PvrHeader::read(file.data());
    const uint64_t bytes = header.dataSize();
    // The range is checked before the casts below. keep then removes the header, so that the
    // pixels start at the front, and drops what follows the top level; it fails if the file is
    // shorter than the header promises.
    if (bytes == 0 || bytes > UINT32_MAX || !file.keep(PvrHeader::kSize, bytes)) {
        file.reset();
        return false;
    }
    record.format = header.format();
    record.compressedSize = static_cast<uint32_t>(bytes);
    record.dataSize = static_cast<uint32_t>(bytes);
    return true;
}

bool readRaw(TextureData& record, const char* path) {
    VyrnPixelBuffer& file = record.pixels;
    // A raw file has no header, so dataSize must be set beforehand. A longer file is cut to that
    // size and a shorter one fails.
    if (record.dataSize == 0 || !file.readFile(path) || !file.keep(0, record.dataSize)) {
        file.reset();
        return false;
    }
    return true;
}

} // namespace

// Works from the directory, name and source stored in the record, so it serves the first read and
// any later one. Records decoded from encoded files or made from memory are refused.
bool VyrnTextureLoader::rereadPixels(TextureData& record) {
    VyrnFileName path;
    if (!path.join({record.directory, record.fileName})) {
        return false;
    }
    // Scenes share the records of files, so the pixels must outlive the scene that asks.
    EngineUnitScope engineUnit;
    switch (record.source) {
        case TextureData::Source::kPvrFile: return readPvr(record, path.c_str());
        case TextureData::Source::kRawFile: return readRaw(record, path.c_str());
        default: return false;
    }
}

void VyrnTextureLoader::enter(TextureData& record) {
    EngineUnitScope engineUnit;
    record.renderTarget = {};
    // The name is the key, so it must be in the record before this call.
    mRecords.insert(record.fileName, &record);
}

TextureData* VyrnTextureLoader::LoadTexture(const char* name, uint32_t size) {
    if (!name) {
        setStatus(kErrUnreadableFile);
        return nullptr;
    }
    // The key is the name as given, without the directory. On a hit the size argument is not
    // looked at.
    if (TextureData* cached = mRecords.find(name)) {
        ++cached->referenceCount;
        return cached;
    }
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    const char* directory = loader ? loader->getBaseDirectory() : "";
    TextureData* record = nullptr;
    {
        EngineUnitScope engineUnit;
        record = new TextureData;
    }
    VyrnFileName path;
    // A name or directory too long for the record counts as unreadable, because rereadPixels
    // depends on those copies.
    const bool named = record && copyText(record->fileName, name) &&
                       copyText(record->directory, directory) && path.join({directory, name});
    const bool pvr = pVyrnPorting->strstr(name, kPvrExtension) != nullptr;
    if (record) {
        record->source = pvr ? TextureData::Source::kPvrFile : TextureData::Source::kRawFile;
        // A PVR file's size comes from its header during the read, while a raw file relies on the
        // caller's.
        record->dataSize = pvr ? 0 : size;
    }
    // named is false when the record is null, so the record is dereferenced only if it exists.
    if (!named || !rereadPixels(*record)) {
        setStatus(kErrUnreadableFile);
        VYRN_LOG_AT(kSource, "Texture: %s couldn't be read", named ? path.c_str() : name);
        EngineUnitScope engineUnit;
        delete record;
        return nullptr;
    }
    enter(*record);
    VYRN_LOG("%d. Adding Texture %s \n", static_cast<int32_t>(mRecords.size()), path.c_str());
    return record;
}

TextureData* VyrnTextureLoader::LoadTexture(const char* path, VyrnFormatedImage* image, int32_t) {
    if (!path || !image) {
        return nullptr;
    }
    // On a hit the image takes over the cached record and the file is not decoded again.
    if (TextureData* cached = mRecords.find(path)) {
        ++cached->referenceCount;
        image->setTexData(cached);
        return cached;
    }
    TextureData* record = nullptr;
    {
        EngineUnitScope engineUnit;
        record = new TextureData;
    }
    bool loaded = false;
    if (record && copyText(record->fileName, path)) {
        // Decoding happens inside this scope because the pixels then move into a record that
        // scenes share.
        VyrnImage2D::EnginePixelsScope enginePixels;
        loaded = image->loadImageFile(path);
    }
    if (!loaded || !image->hasPixels()) {
        // A failed decode may leave some pixels in the image, and the caller's image outlives this
        // call.
        image->discardPixels();
        EngineUnitScope engineUnit;
        delete record;
        return nullptr;
    }
    record->source = TextureData::Source::kEncodedFile;
    bindAndUpload(*image, *record);
    enter(*record);
    VYRN_LOG("Driver - %d. Adding Texture %s %dx%dx%d %d\n", record->textureNumber, path,
             record->width, record->height, record->bytesPerPixel, record->format);
    return record;
}

// The measurements are taken while the image still has its pixels. The record must be attached
// before the visitor is called, since the visitor is given only the image.
void VyrnTextureLoader::bindAndUpload(VyrnImage2D& image, TextureData& record) {
    record.width = image.getWidth();
    record.height = image.getHeight();
    record.format = image.getFormat();
    record.bytesPerPixel = image.getBytesPerPixel();
    record.compressedSize = image.getCompressedSize();
    image.movePixelsTo(record);
    image.setTexData(&record);
    if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
        visitor->setImage2D(&image);
    }
}

TextureData* VyrnTextureLoader::LoadTexture(VyrnImage2D* image, int32_t, const char* name) {
    if (!image) {
        return nullptr;
    }
    // An image that already has a record gets it back with the reference count unchanged, and the
    // name is ignored.
    if (TextureData* held = image->getTexData()) {
        return held;
    }
    TextureData* record = nullptr;
    {
        EngineUnitScope engineUnit;
        record = new TextureData;
    }
    if (!record) {
        return nullptr;
    }
    record->source = TextureData::Source::kMemory;
    bindAndUpload(*image, *record);
    // Names from memory cannot clash with files: no file name starts with three semicolons.
    if (!name || !copyText(record->fileName, name)) {
        // Eleven characters and a number fit the name.
        pVyrnPorting->sprintf(record->fileName, ";;;Image_%d", record->textureNumber);
    }
    // Entering comes last because a made-up name contains the texture number, which is settled by
    // bindAndUpload.
    enter(*record);
    return record;
}

bool VyrnTextureLoader::RemoveImage(TextureData* record) {
    if (!record) {
        return false;
    }
    // The count is compared before it drops: 2 becomes 1 and the record stays, while 1 goes on to
    // removal. True means that the record is gone and the caller's pointer must not be used again.
    if (record->referenceCount-- >= 2) {
        return false;
    }
    EngineUnitScope engineUnit;
    // The key is read from the record, so the entry has to go before the record is deleted.
    mRecords.removeIdentical(record->fileName);
    record->pixels.reset();
    // The destructor deletes the GL texture and any frame buffer objects.
    delete record;
    return true;
}
