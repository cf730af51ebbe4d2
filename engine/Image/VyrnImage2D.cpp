/*
 * Keeps an image's pixels in a buffer of its own or in a texture cache record that other images
 * may share. Pixels of a file's record can be dropped and are read again when getImageArray() next
 * needs them. Edits go through changePixels(), which marks the record as memory so that
 * cleanImage() no longer drops it; edits meant for one image call stopSharing() before that. The
 * layout must be set before pixels are allocated, because it gives their size.
 */
#include "Image/VyrnImage2D.h"

#include <algorithm>
#include <cstring>

#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "IO/VyrnFileName.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnActiveVisitor.h"
#include "Image/VyrnTextureLoader.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr const char* kSource = "VyrnImage2D";
// Fills pixels that are given no data, so their channels start at the highest value.
constexpr uint8_t kUnsetByte = 0xFF;
/// The name in an image record, with its terminator.
constexpr uint32_t kNameBytes = 256;
/// Sides above the twelve lowest bits get no power-of-two copy.
constexpr int32_t kHighestPotBit = 11;

void registerImage(VyrnImage2D* image) {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::Instance()) {
        graphics->addImage(image);
    }
}

/// What a palette index beyond the palette gives.
void writeOpaqueBlack(int32_t format, uint8_t* pixel, int32_t bytes) {
    std::memset(pixel, 0, bytes);
    // Formats without alpha stay all zero. The 16-bit formats are stored low byte first with alpha
    // in the lowest bits, so it goes into byte 0: four bits for RGBA4444, one for RGBA5551.
    switch (format) {
        case VyrnImageBase::kAlpha: pixel[0] = 0xFF; break;
        case VyrnImageBase::kLuminanceAlpha: pixel[1] = 0xFF; break;
        case VyrnImageBase::kRGBA: pixel[3] = 0xFF; break;
        case VyrnImageBase::kRGBA4444: pixel[0] = 0x0F; break;
        case VyrnImageBase::kRGBA5551: pixel[0] = 0x01; break;
        default: break;
    }
}

// Widens before multiplying: 65536 by 65536 would wrap to 0 in 32 bits.
uint64_t pixelCount(const VyrnImageBase& image) {
    return static_cast<uint64_t>(image.getWidth()) * static_cast<uint32_t>(image.getHeight());
}

} // namespace

VyrnImage2D::VyrnImage2D() {
    setType(Object3DType::kImage2D, "IMAGE_2D");
    setMutable(false);
    registerImage(this);
}

VyrnImage2D::VyrnImage2D(e_component_type format, int32_t width, int32_t height) : VyrnImage2D() {
    init(format, width, height);
    setSaveMemoryMode(false);
}

VyrnImage2D::VyrnImage2D(e_component_type format, int32_t width, int32_t height,
                         const uint8_t* pixels)
    : VyrnImage2D() {
    if (setLayout(format, width, height)) {
        init(false, pixels, nullptr, 0);
    }
    setSaveMemoryMode(false);
}

VyrnImage2D::VyrnImage2D(e_component_type format, int32_t width, int32_t height,
                         const uint8_t* indices, const uint8_t* palette, uint32_t paletteBytes)
    : VyrnImage2D() {
    init(format, width, height, indices, palette, paletteBytes);
}

VyrnImage2D::VyrnImage2D(e_component_type format, VyrnImage2D* source) : VyrnImage2D() {
    init(format, source);
}

VyrnImage2D::VyrnImage2D(e_component_type format, int32_t width, int32_t height, uint8_t**,
                         const uint8_t*, uint32_t) {
    setType(Object3DType::kImage2D, "IMAGE_2D");
    setLayout(format, width, height);
    vyrnAssertionFailed(kSource, __LINE__, "0");
}

VyrnImage2D::~VyrnImage2D() {
    // Uses existing(), not Instance(), so that an image destroyed during shut-down does not make a
    // graphics context.
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->removeImage(this);
    }
    if (mRecord) {
        if (VyrnTextureLoader* loader = VyrnTextureLoader::existing()) {
            loader->RemoveImage(mRecord);
        }
        mRecord = nullptr;
    }
    mFromFile = false;
}

// Gives the record back to the loader and frees the image's own buffer, but leaves format and
// sides alone. The compressed size must go too, since set() and bytesUploaded() prefer it to the
// byte size while it is above 0.
void VyrnImage2D::releasePixels() {
    if (mRecord) {
        if (VyrnTextureLoader* loader = VyrnTextureLoader::existing()) {
            loader->RemoveImage(mRecord);
        }
        mRecord = nullptr;
    }
    mPixels.reset();
    mFromFile = false;
    setCompressedSize(0);
}

// Fills the image's own buffer, so callers set the layout and let go of any record first. With a
// palette, `pixels` holds one index byte per pixel; without one it must hold getByteSize() bytes.
// Neither length is checked here. A layout of zero bytes succeeds without a buffer.
bool VyrnImage2D::init(bool isMutable, const uint8_t* pixels, const uint8_t* palette,
                       uint32_t paletteBytes) {
    setType(Object3DType::kImage2D, "IMAGE_2D");
    setMutable(isMutable);
    mFromFile = false;
    bool made = true;
    if (getByteSize() > 0) {
        made = mPixels.allocate(getByteSize());
        if (made && palette && pixels) {
            expandPalette(pixels, palette, paletteBytes);
        } else if (made && pixels) {
            std::memcpy(mPixels.data(), pixels, getByteSize());
        } else if (made) {
            std::memset(mPixels.data(), kUnsetByte, getByteSize());
        }
    }
    mRenderTarget = false;
    setChanged(true);
    mRendererKind = 0;
    return made;
}

bool VyrnImage2D::init(e_component_type format, int32_t width, int32_t height) {
    releasePixels();
    return setLayout(format, width, height) && init(true, nullptr, nullptr, 0);
}

bool VyrnImage2D::init(e_component_type format, int32_t width, int32_t height,
                       const uint8_t* indices, const uint8_t* palette, uint32_t paletteBytes) {
    releasePixels();
    return setLayout(format, width, height) && init(false, indices, palette, paletteBytes);
}

bool VyrnImage2D::init(e_component_type format, VyrnImage2D* source) {
    if (!source || source == this) {
        return false;
    }
    // This may read the source's file again. Bytes are copied without converting the format: a 4
    // by 4 RGB source fills 48 of the 64 bytes of an RGBA image, and the other 16 stay 0xFF.
    const uint8_t* pixels = source->getImageArray();
    const uint32_t available = pixels ? source->pixelBuffer().size() : 0;
    releasePixels();
    if (!setLayout(format, source->getWidth(), source->getHeight()) ||
        !init(false, nullptr, nullptr, 0)) {
        return false;
    }
    // A source with fewer bytes than the new format needs leaves the rest unset.
    if (hasPixels() && available > 0) {
        std::memcpy(mPixels.data(), pixels, std::min(available, getByteSize()));
    }
    return true;
}

void VyrnImage2D::expandPalette(const uint8_t* indices, const uint8_t* palette,
                                uint32_t paletteBytes) {
    const int32_t bytes = getBytesPerPixel();
    const uint64_t count = std::min<uint64_t>(pixelCount(*this), mPixels.size() / bytes);
    uint8_t* pixel = mPixels.data();
    for (uint64_t i = 0; i < count; ++i, pixel += bytes) {
        // An entry is as wide as a pixel of this format. With RGB and a palette of 30 bytes, index
        // 9 ends at byte 30 and fits, while index 10 would end at 33 and becomes opaque black.
        const uint64_t entry = uint64_t{indices[i]} * bytes;
        if (entry + bytes <= paletteBytes) {
            std::memcpy(pixel, palette + entry, bytes);
        } else {
            writeOpaqueBlack(getFormat(), pixel, bytes);
        }
    }
}

void VyrnImage2D::createEmptyImage(e_component_type format, int32_t width, int32_t height) {
    releasePixels();
    setLayout(format, width, height);
    mRenderTarget = false;
}

// Callers release the old pixels and set the layout first, because the byte size is both passed to
// the loader and used as the least that a raw file must hold. On failure the image is left without
// a record.
bool VyrnImage2D::attachFile(const char* name, bool takeFileFormat) {
    VyrnTextureLoader* loader = VyrnTextureLoader::Instance();
    TextureData* record = loader ? loader->LoadTexture(name, getByteSize()) : nullptr;
    if (!record) {
        return false;
    }
    const bool compressed = record->compressedSize > 0;
    // A raw file must hold the whole image in the format that this image gives it.
    if (!compressed && (getByteSize() == 0 || record->dataSize < getByteSize())) {
        // Gives back the record that LoadTexture() has just handed out, as this image will not
        // keep it.
        loader->RemoveImage(record);
        return false;
    }
    mRecord = record;
    mPixels.reset();
    setMutable(false);
    mFromFile = true;
    // The record takes the layout so that takeLayoutOf() can later restore it, also for another
    // image that is given the same record.
    record->width = getWidth();
    record->height = getHeight();
    if (compressed) {
        if (takeFileFormat) {
            setLayout(record->format, getWidth(), getHeight());
        }
        setCompressedSize(record->compressedSize);
    } else {
        record->format = getFormat();
    }
    record->bytesPerPixel = getBytesPerPixel();
    return true;
}

bool VyrnImage2D::setImage(const char* name, int32_t width, int32_t height,
                           e_component_type format) {
    // The old pixels go before the new file is tried, so a failed load leaves the image with the
    // new layout and no pixels.
    releasePixels();
    setLayout(format, width, height);
    setChanged(true);
    if (!name || !attachFile(name, true)) {
        setStatus(kErrImageNotLoaded);
        return false;
    }
    updateDriver();
    return true;
}

void VyrnImage2D::takeLayoutOf(const TextureData& record) {
    setBytesPerPixel(record.bytesPerPixel);
    setLayout(record.format, record.width, record.height);
    setCompressedSize(record.compressedSize);
}

// Just replaces the pointer: a record held before is not given back to the loader here. The file
// mark is set even for a record in memory, which is why isFromFile() also looks at the record's
// source.
void VyrnImage2D::setTexData(TextureData* record) {
    mPixels.reset();
    mRecord = record;
    if (record) {
        takeLayoutOf(*record);
    }
    setMutable(false);
    mFromFile = true;
}

// Reads dropped pixels back when their file is known, so it can be slow and callers must expect
// null. reload() is virtual, which lets an image of an encoded file decode it again.
uint8_t* VyrnImage2D::getImageArray() {
    if (!hasPixels() && isFromFile()) {
        reload();
    }
    return pixelBuffer().data();
}

// The mark belongs to this image, the source to the shared record. When one of two sharing images
// changes the pixels, the source becomes kMemory, and the other image stops counting as loaded
// from a file although its own mark is still set.
bool VyrnImage2D::isFromFile() const {
    return mFromFile && mRecord && mRecord->source != TextureData::Source::kMemory;
}

void VyrnImage2D::cleanImage() {
    VYRN_LOG(" cleaning image %s \n", mRecord ? mRecord->fileName : " NO FILE");
    // Pixels that exist nowhere else are kept: nothing could give them back.
    if (isFromFile()) {
        // Drops the bytes for all images that share the record. Its layout, dataSize and file name
        // stay, so the pixels can be read again.
        mRecord->pixels.reset();
    }
}

// Gives false in every case, so that callers can return its result directly. Without a record, or
// when the path cannot be joined, the log shows an empty name.
bool VyrnImage2D::failToReload() const {
    VyrnFileName path;
    if (!mRecord || !path.join({mRecord->directory, mRecord->fileName})) {
        path.clear();
    }
    VYRN_LOG_AT(kSource, "Texture: %s didn't load\n", path.c_str());
    setLastError(kErrImageNotLoaded);
    return false;
}

bool VyrnImage2D::loadImageArray() {
    if (!mRecord || hasPixels()) {
        return hasPixels();
    }
    if (!isFromFile() || !VyrnTextureLoader::rereadPixels(*mRecord)) {
        return failToReload();
    }
    mFromFile = true;
    return true;
}

uint8_t* VyrnImage2D::changePixels() {
    // The pixels are fetched before the marks change, because getImageArray() reads dropped pixels
    // back only while isFromFile() holds. Once the source is kMemory, cleanImage() keeps them, so
    // an edit is not lost.
    uint8_t* pixels = getImageArray();
    if (mRecord && pixels) {
        mRecord->source = TextureData::Source::kMemory;
    }
    mFromFile = false;
    return pixels;
}

// Gives the image a private copy unless it is already the sole user of a record in memory, or has
// no record. A file's record counts as shared even with one reference. On false the image still
// has its record; on true, pixel addresses taken earlier may no longer hold.
bool VyrnImage2D::stopSharing() {
    const bool shared =
        mRecord && (mRecord->referenceCount > 1 || mRecord->source != TextureData::Source::kMemory);
    if (!shared) {
        return true;
    }
    const uint8_t* pixels = getImageArray();
    VyrnPixelBuffer own;
    if (!pixels || !own.allocate(pixelBuffer().size())) {
        return false;
    }
    // The copy comes before RemoveImage(), since `pixels` points into the record that is about to
    // be given back.
    std::memcpy(own.data(), pixels, own.size());
    VyrnTextureLoader* loader = VyrnTextureLoader::Instance();
    loader->RemoveImage(std::exchange(mRecord, nullptr));
    mPixels = std::move(own);
    mFromFile = false;
    // A record of its own keeps the image drawable: the renderer uploads only images with one.
    loader->LoadTexture(this, 0, nullptr);
    return true;
}

// Writes into the record without leaving it, so images that share it change too. A size of 0 means
// the whole image, and `data` must then hold that much. For 4 by 4 RGBA pixels, sizes 0 and 100
// both copy 64 bytes.
void VyrnImage2D::set(const uint8_t* data, uint32_t size) {
    setChanged(true);
    uint8_t* pixels = changePixels();
    // A file's record may hold more bytes than this image covers.
    const uint32_t whole = getCompressedSize() > 0 ? getCompressedSize() : getByteSize();
    const uint32_t capacity = std::min(whole, pixelBuffer().size());
    if (pixels && data) {
        std::memcpy(pixels, data, size == 0 ? capacity : std::min(size, capacity));
    }
    updateDriver();
}

void VyrnImage2D::set(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const uint8_t* data) {
    const auto imageWidth = static_cast<uint32_t>(getWidth());
    const auto imageHeight = static_cast<uint32_t>(getHeight());
    if (!data || x >= imageWidth || y >= imageHeight || getBytesPerPixel() <= 0 || !stopSharing()) {
        return;
    }
    // The address is taken after stopSharing(), which may have moved the pixels to another buffer.
    uint8_t* pixels = changePixels();
    if (!pixels || pixelBuffer().size() < getByteSize()) {
        return;
    }
    const size_t bytes = getBytesPerPixel();
    // Clipping shortens the copy but not the step through `data`: 10 pixels wide at x = 60 in an
    // image 64 wide copies 4 pixels per row, and the next source row still starts 10 pixels on.
    const size_t rowBytes = std::min(width, imageWidth - x) * bytes;
    const uint32_t rows = std::min(height, imageHeight - y);
    for (uint32_t row = 0; row < rows; ++row) {
        std::memcpy(pixels + ((uint64_t{y} + row) * imageWidth + x) * bytes,
                    data + uint64_t{row} * width * bytes, rowBytes);
    }
    setChanged(true);
    updateDriver();
}

void VyrnImage2D::updateDriver() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    VyrnVisitor* visitor = graphics ? graphics->getVisitor() : nullptr;
    if (!visitor) {
        return;
    }
    // The old texture is deleted first only when the property asks for it; the visitor is told to
    // refresh the image either way.
    if (graphics->getProperty(kPropImageDriverUpdate) && mRecord &&
        mRecord->textureNumber != TextureData::kNoTexture) {
        visitor->deleteTexture(mRecord->textureNumber);
    }
    visitor->refreshImage2D(this);
}

// Gives -1 for equal pixels, else the offset of the first byte that differs. 0 also stands for
// sides or pixel widths that differ and for pixels that cannot be had. Formats are not compared,
// only their bytes per pixel.
int32_t VyrnImage2D::compare(VyrnImage2D* other) {
    if (!other || getBytesPerPixel() != other->getBytesPerPixel() ||
        getWidth() != other->getWidth() || getHeight() != other->getHeight()) {
        return 0;
    }
    const uint8_t* mine = getImageArray();
    const uint8_t* theirs = other->getImageArray();
    if (getByteSize() == 0) {
        return -1;
    }
    if (!mine || !theirs) {
        return 0;
    }
    const auto [first, second] = std::mismatch(mine, mine + getByteSize(), theirs);
    return first == mine + getByteSize() ? -1 : static_cast<int32_t>(first - mine);
}

// Turns BGR into RGB or back and leaves a fourth byte alone; formats of one or two bytes are not
// touched. It does not stop sharing, so a shared record changes for its other images too.
void VyrnImage2D::swapRGB() {
    const int32_t bytes = getBytesPerPixel();
    uint8_t* pixel = bytes >= 3 ? changePixels() : nullptr;
    if (!pixel || pixelBuffer().size() < getByteSize()) {
        return;
    }
    for (uint64_t i = pixelCount(*this); i > 0; --i, pixel += bytes) {
        std::swap(pixel[0], pixel[2]);
    }
}

void VyrnImage2D::flipVertical() {
    const size_t rowBytes = static_cast<size_t>(getWidth()) * getBytesPerPixel();
    uint8_t* pixels = rowBytes > 0 ? changePixels() : nullptr;
    VyrnBuffer<uint8_t> row;
    if (!pixels || pixelBuffer().size() < getByteSize() || !row.allocate(rowBytes)) {
        return;
    }
    // Rows are swapped from the outside in, with one row as scratch space. Of 5 rows, 0 swaps with
    // 4 and 1 with 3, while row 2 stays.
    for (int32_t top = 0, bottom = getHeight() - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = pixels + top * rowBytes;
        uint8_t* lower = pixels + bottom * rowBytes;
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
}

void VyrnImage2D::compressTo16Bit() {
    const e_component_type format = getFormat();
    if ((format != kRGB && format != kRGBA) || !stopSharing()) {
        return;
    }
    const uint8_t* source = changePixels();
    const uint64_t count = pixelCount(*this);
    VyrnPixelBuffer packed;
    if (!source || pixelBuffer().size() < getByteSize() || !packed.allocate(count * 2)) {
        return;
    }
    const int32_t bytes = getBytesPerPixel();
    uint8_t* out = packed.data();
    for (uint64_t i = 0; i < count; ++i, source += bytes, out += 2) {
        // Keeps the highest bits of each channel. RGB 255, 128, 0 gives 31 << 11 | 32 << 5 =
        // 0xFC00, stored as 00 FC; RGBA 255, 128, 0, 255 gives 0xF80F, stored as 0F F8.
        const uint32_t word = format == kRGB
                                  ? (source[0] >> 3) << 11 | (source[1] >> 2) << 5 | source[2] >> 3
                                  : (source[0] >> 4) << 12 | (source[1] >> 4) << 8 |
                                        (source[2] >> 4) << 4 | source[3] >> 4;
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 8);
    }
    const e_component_type packedFormat = format == kRGB ? kRGB565 : kRGBA4444;
    // The old buffer is replaced only after the loop has read it, and the layout follows the
    // pixels. The record must be told as well, or takeLayoutOf() would later bring back the old
    // format.
    pixelBuffer() = std::move(packed);
    setLayout(packedFormat, getWidth(), getHeight());
    if (mRecord) {
        mRecord->format = packedFormat;
        mRecord->bytesPerPixel = getBytesPerPixel();
        mRecord->dataSize = mRecord->pixels.size();
    }
}

// Doubles the highest set bit, so the result lies strictly above the side: 100 gives 128, and 128
// gives 256. A side of 0 gives 0, and so does 4096, whose one bit is higher than those tested.
int32_t VyrnImage2D::potSideAbove(int32_t side) {
    for (int32_t bit = kHighestPotBit; bit >= 0; --bit) {
        if (side & (1 << bit)) {
            return 2 << bit;
        }
    }
    return 0;
}

bool VyrnImage2D::choosePotSize(int32_t& width, int32_t& height) const {
    width = potSideAbove(getWidth());
    height = potSideAbove(getHeight());
    // Both checks run before they are combined, so two bad sides give two reports.
    const bool wide = vyrnCheck(width > 0, kSource, __LINE__, "potWidth > 0");
    const bool high = vyrnCheck(height > 0, kSource, __LINE__, "potHeight > 0");
    return wide && high;
}

// Returns this image itself when its sides already fit, else a new one or null, so a caller must
// compare the pointer before deleting the result. The picture stays at the top left: 100 by 60
// becomes 128 by 64 with zeros around it.
VyrnImage2D* VyrnImage2D::createPotImage() {
    if (hasPowerOfTwoSides()) {
        return this;
    }
    return createSubImage(0, 0, potSideAbove(getWidth()), potSideAbove(getHeight()));
}

VyrnImage2D* VyrnImage2D::createPotScaledImage() {
    if (hasPowerOfTwoSides()) {
        return this;
    }
    int32_t width = 0;
    int32_t height = 0;
    const int32_t bytes = getBytesPerPixel();
    const uint8_t* source = choosePotSize(width, height) && bytes > 0 ? getImageArray() : nullptr;
    VyrnImageBuffer scaled;
    if (!source || pixelBuffer().size() < getByteSize() ||
        !scaled.allocate(uint64_t{static_cast<uint32_t>(width)} * height * bytes)) {
        return nullptr;
    }
    const float ratioX = static_cast<float>(getWidth()) / width;
    const float ratioY = static_cast<float>(getHeight()) / height;
    uint8_t* out = scaled.data();
    for (int32_t row = 0; row < height; ++row) {
        // Takes the nearest source pixel at or before the scaled position. From 100 to 128 columns
        // the ratio is 0.78125, so column 64 reads 50 and column 127 reads 99. The minimum keeps
        // float rounding from passing the last pixel.
        const int32_t sourceRow = std::min(static_cast<int32_t>(ratioY * row), getHeight() - 1);
        for (int32_t column = 0; column < width; ++column, out += bytes) {
            const int32_t sourceColumn =
                std::min(static_cast<int32_t>(ratioX * column), getWidth() - 1);
            std::memcpy(
                out,
                source + (uint64_t{static_cast<uint32_t>(sourceRow)} * getWidth() + sourceColumn) *
                             bytes,
                bytes);
        }
    }
    return new VyrnImage2D(getFormat(), width, height, scaled.data());
}

VyrnImage2D* VyrnImage2D::createSubImage(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t bytes = getBytesPerPixel();
    const uint8_t* source = bytes > 0 && width > 0 && height > 0 ? getImageArray() : nullptr;
    VyrnImageBuffer part;
    if (!source || pixelBuffer().size() < getByteSize() ||
        !part.allocateZeroed(uint64_t{static_cast<uint32_t>(width)} * height * bytes)) {
        return nullptr;
    }
    // Only the overlap is copied; the rest stays zero. With x = -2 and a width of 8 on an image 4
    // wide, source columns 0 to 3 land in columns 2 to 5. 64 bits keep x + width from overflowing.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, getWidth());
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, getHeight());
    for (int64_t row = top; row < bottom && left < right; ++row) {
        std::memcpy(part.data() + ((row - y) * width + (left - x)) * bytes,
                    source + (row * getWidth() + left) * bytes,
                    static_cast<size_t>((right - left) * bytes));
    }
    return new VyrnImage2D(getFormat(), width, height, part.data());
}

VyrnObject3D* VyrnImage2D::createDuplicate() {
    // The constructor copies the pixels, after reading them back if they were dropped. When there
    // are none, the new buffer is filled with 0xFF.
    auto* duplicate = new VyrnImage2D(getFormat(), getWidth(), getHeight(), getImageArray());
    if (duplicate) {
        duplicate->copy(this);
    }
    return duplicate;
}

uint64_t VyrnImage2D::bytesUploaded() const {
    return getCompressedSize() > 0 ? getCompressedSize() : getByteSize();
}

uint8_t* VyrnImage2D::allocatePixels(e_component_type format, int32_t width, int32_t height) {
    mPixels.reset();
    if (!setLayout(format, width, height) || getByteSize() == 0) {
        return nullptr;
    }
    // Pixels that decodeFileInto() will hand to a record come from the engine's unit, so that
    // movePixelsTo() can move the buffer instead of copying it.
    if (sEnginePixels > 0) {
        EngineUnitScope engineUnit;
        return mPixels.allocate(getByteSize()) ? mPixels.data() : nullptr;
    }
    return mPixels.allocate(getByteSize()) ? mPixels.data() : nullptr;
}

// Touches just the image's own buffer and the layout; a record keeps its pixels.
void VyrnImage2D::discardPixels() {
    mPixels.reset();
    clearLayout();
}

void VyrnImage2D::movePixelsTo(TextureData& record) {
    VyrnMemoryUnit* engine = nullptr;
    {
        // The scope is entered only to learn which unit is the engine's, for the comparison below.
        EngineUnitScope engineUnit;
        engine = currentMemoryUnit();
    }
    if (record.source == TextureData::Source::kMemory || mPixels.unit() == engine) {
        record.pixels = std::move(mPixels);
    } else {
        // Pixels of a file may serve several scenes, so they must outlive the current one.
        EngineUnitScope engineUnit;
        VyrnPixelBuffer copy;
        // If the copy cannot be made, the record ends up empty with a dataSize of 0, and
        // decodeFileInto() reports the failure.
        if (copy.allocate(mPixels.size())) {
            std::memcpy(copy.data(), mPixels.data(), copy.size());
        }
        record.pixels = std::move(copy);
        mPixels.reset();
    }
    record.dataSize = record.pixels.size();
}

bool VyrnImage2D::loadMy(VyrnMyLoader* loader) {
    if (!VyrnImageBase::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    char name[kNameBytes] = {};
    const uint32_t length = stream.loadUInt32();
    if (!stream.loadBuffer4NoMalloc(length, name, sizeof(name))) {
        return false;
    }
    // The array starts as zeros, so only a name that fills all 256 bytes can lack its terminator.
    if (name[sizeof(name) - 1] != '\0') {
        return loader->fail(kErrMalformedData);
    }
    releasePixels();
    // A texture that cannot be loaded does not stop the scene: the image gets sides of 0 and
    // loading goes on.
    if (!attachFile(name, true)) {
        VYRN_LOG_AT(kSource, "Texture: %s didn't load\n", name);
        setLayout(getFormat(), 0, 0);
        return loader->ok();
    }
    if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
        visitor->setImage2D(this);
    }
    return loader->ok();
}

bool VyrnImage2D::readPixels(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    // An empty palette means that plain pixels follow; otherwise one index byte per pixel does.
    // The lengths are checked here because init() trusts them.
    const VyrnBuffer<uint8_t> palette = stream.loadByteArray();
    if (!reader.ok()) {
        return false;
    }
    if (!palette.empty()) {
        const VyrnBuffer<uint8_t> indices = stream.loadByteArray();
        if (!reader.ok() || indices.size() < pixelCount(*this)) {
            return reader.fail(kErrMalformedData);
        }
        if (getByteSize() > 0 && !init(false, indices.data(), palette.data(), palette.size())) {
            return reader.fail(kErrOutOfMemory);
        }
        return reader.ok();
    }
    const uint32_t count = stream.loadUInt32();
    // The pixels are used in place, and init() makes the only copy.
    const uint8_t* pixels = stream.take(count);
    if (!pixels || count < getByteSize()) {
        return reader.fail(kErrMalformedData);
    }
    if (getByteSize() > 0 && !init(false, pixels, nullptr, 0)) {
        return reader.fail(kErrOutOfMemory);
    }
    return reader.ok();
}

bool VyrnImage2D::load(VyrnLoader* loader) {
    if (!VyrnImageBase::load(loader)) {
        return false;
    }
    releasePixels();
    setChanged(true);
    const bool isMutable = this->isMutable();
    // A mutable image has no pixels in the file, so it starts filled with 0xFF.
    if (isMutable ? !init(true, nullptr, nullptr, 0) : !readPixels(*loader)) {
        return loader->fail(kErrOutOfMemory);
    }
    if (loader->isVersion2()) {
        VyrnStreamIterator& stream = loader->stream();
        // A count and that many byte arrays follow in this version. They are not used, but must be
        // skipped to leave the stream after them.
        const uint8_t levels = stream.loadUInt8();
        for (uint8_t level = 0; level < levels && loader->ok(); ++level) {
            stream.loadDummyByteArray();
        }
    }
    return loader->ok();
}
