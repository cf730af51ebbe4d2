/*
 * Decodes a PNG held in memory into pixels of 8-bit samples. load owns the libpng structs and a
 * Scratch, and calls decodeGuarded, which sets the jump target for the library's errors and runs
 * decode. Grey and colour samples go straight into the image, where finishSamples scales them and
 * adds alpha for a transparent colour. Palette images are read as indices first, which
 * expandIndices looks up in the palette that keepPalette stored. A failure at any stage ends in
 * load, which drops the pixels.
 */
#include "Image/VyrnPNGImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"

namespace {

constexpr const char* kSource = "VyrnPNGImage";
constexpr uint32_t kSignatureBytes = 8;
constexpr int32_t kMaxPaletteEntries = 256;

/// What stretches samples of 1 to 7 bits over 0 ... 255.
constexpr int32_t kSampleScale[9] = {1, 255, 85, 36, 17, 8, 4, 2, 1};

struct MemorySource {
    const uint8_t* position;
    const uint8_t* end;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // png_error does not return, so a read past the end leaves here before the copy, and a
    // truncated file fails as a whole.
    if (static_cast<size_t>(source->end - source->position) < count) {
        png_error(png, "Read Error");
    }
    std::memcpy(out, source->position, count);
    source->position += count;
}

// libpng requires that its error handler not return; this one lands in the setjmp of
// decodeGuarded. The message is dropped.
[[noreturn]] void jumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

} // namespace

// Lives in the frame of load, outside the function that calls setjmp, so what decode noted here is
// still valid after a jump and load can free the rows and indices. The alphas point into memory
// that belongs to the libpng info struct and are not freed separately.
struct VyrnPNGImage::Scratch {
    png_bytep* rows = nullptr;
    uint8_t* indices = nullptr;
    int32_t format = kNoFormat;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t bitDepth = 0;
    int32_t colourType = 0;
    /// Bytes from one row to the next, room for an added alpha included.
    uint64_t rowBytes = 0;
    png_bytep alphas = nullptr;
    int32_t transparentCount = 0;
    bool keyed = false;
    uint8_t key[3] = {};
};

bool VyrnPNGImage::load(const uint8_t* data, uint32_t size) {
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, const_cast<char*>("read_png Error"), jumpBack, nullptr);
    if (!png) {
        return vyrnFail(kErrBadPng);
    }
    png_infop info = png_create_info_struct(png);
    MemorySource source{data, data ? data + size : nullptr};
    Scratch scratch;
    const bool isPng =
        info && data && size >= kSignatureBytes && png_sig_cmp(data, 0, kSignatureBytes) == 0;
    bool decoded = false;
    if (isPng) {
        png_set_read_fn(png, &source, readFromMemory);
        decoded = decodeGuarded(png, info, scratch);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    VyrnFree(scratch.rows);
    VyrnImageFree(scratch.indices);
    if (!decoded) {
        discardPixels();
        return vyrnFail(kErrBadPng);
    }
    return true;
}

// The frame that called setjmp must still be active when an error jumps back, so decode runs as a
// call from within this one.
bool VyrnPNGImage::decodeGuarded(png_structp png, png_infop info, Scratch& scratch) {
    // Nothing between here and the library's errors may need a destructor.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    return decode(png, info, scratch);
}

bool VyrnPNGImage::decode(png_structp png, png_infop info, Scratch& scratch) {
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    png_color_16p colourKey = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_get_tRNS(png, info, &scratch.alphas, &scratch.transparentCount, &colourKey);
    }
    // The two transforms bring every sample to one byte: 16 bits lose their low byte, and 1, 2 or
    // 4 bits are unpacked but not scaled, so a 2-bit 3 arrives as 3. They have to be set before
    // png_read_update_info, which makes png_get_rowbytes take them into account.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (bitDepth < 8) {
        png_set_packing(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    scratch.width = width;
    scratch.height = height;
    scratch.bitDepth = bitDepth;
    scratch.colourType = colourType;
    const int32_t scale = bitDepth < 8 ? kSampleScale[bitDepth] : 1;
    // A 16-bit key is not used: after stripping, distinct samples such as 0x1234 and 0x1256 are
    // equal. The key of narrower samples is scaled as the pixels will be, so a 2-bit grey of 1
    // becomes 85 in both places.
    scratch.keyed = scratch.transparentCount >= 1 && bitDepth != 16 && colourKey;
    uint32_t channels = 0;
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            channels = 1;
            scratch.format = scratch.keyed ? kLuminanceAlpha : kLuminance;
            if (scratch.keyed) {
                scratch.key[0] = static_cast<uint8_t>(scale * (colourKey->gray & 0xFF));
            }
            break;
        case PNG_COLOR_TYPE_RGB:
            channels = 3;
            scratch.format = scratch.keyed ? kRGBA : kRGB;
            if (scratch.keyed) {
                scratch.key[0] = static_cast<uint8_t>(scale * (colourKey->red & 0xFF));
                scratch.key[1] = static_cast<uint8_t>(scale * (colourKey->green & 0xFF));
                scratch.key[2] = static_cast<uint8_t>(scale * (colourKey->blue & 0xFF));
            }
            break;
        case PNG_COLOR_TYPE_PALETTE:
            channels = 1;
            scratch.keyed = false;
            scratch.format = scratch.transparentCount > 0 ? kRGBA : kRGB;
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            channels = 2;
            scratch.keyed = false;
            scratch.format = kLuminanceAlpha;
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            channels = 4;
            scratch.keyed = false;
            scratch.format = kRGBA;
            break;
        default: return false;
    }
    // What the library will write into each row must fit the rows that are given to it.
    if (png_get_rowbytes(png, info) != uint64_t{width} * channels) {
        return false;
    }

    uint8_t* samples = nullptr;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        scratch.rowBytes = width;
        // Stored in the scratch at once, so that load can free the indices if the library jumps
        // out of a later read.
        samples = scratch.indices =
            static_cast<uint8_t*>(VyrnImageMalloc(uint64_t{width} * height));
        // The pixels come once the indices are read, but their layout is known now.
        if (!keepPalette(png, info, scratch) ||
            !setLayout(scratch.format, static_cast<int32_t>(width), static_cast<int32_t>(height))) {
            return false;
        }
    } else {
        samples = allocatePixels(static_cast<e_component_type>(scratch.format),
                                 static_cast<int32_t>(width), static_cast<int32_t>(height));
        // A keyed image is allocated with its alpha, so the library fills just the front of each
        // row: for 10 RGB pixels, 30 of 40 bytes. finishSamples spreads them out later.
        scratch.rowBytes = uint64_t{width} * getBytesPerPixel();
    }
    vyrnCheck(getFormat() != -1 && getWidth() > 0 && getHeight() > 0, kSource, __LINE__,
              "mFormat != -1 && mWidth > 0 && mHeight > 0");
    scratch.rows = static_cast<png_bytep*>(VyrnMalloc(uint64_t{height} * sizeof(png_bytep)));
    if (!samples || !scratch.rows) {
        return false;
    }
    // Rows go straight to their places, bottom row first when the image is flipped, which saves
    // a pass over the pixels afterwards.
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t place = mFlip ? height - 1 - row : row;
        scratch.rows[row] = samples + place * scratch.rowBytes;
    }
    png_read_image(png, scratch.rows);
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);

    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        return expandIndices(scratch);
    }
    vyrnCheck(hasPixels() && getByteSize() > 0, kSource, __LINE__,
              "mImage != NULL && mPixelsCount > 0");
    finishSamples(scratch);
    return true;
}

bool VyrnPNGImage::keepPalette(png_structp png, png_infop info, const Scratch& scratch) {
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &entries, &count)) {
        count = 0;
    }
    vyrnCheck(count > 0 && count <= kMaxPaletteEntries, kSource, __LINE__,
              "nentries > 0 && nentries <= 256");
    vyrnCheck(scratch.transparentCount <= count, kSource, __LINE__, "num_transparency <= nentries");
    if (count <= 0 || count > kMaxPaletteEntries) {
        return false;
    }
    const bool alpha = scratch.format == kRGBA;
    const uint32_t bytes = alpha ? 4 : 3;
    // A reload finds the palette of the same file, and keeps its block.
    if (mPalette.size() != count * bytes &&
        !mPalette.allocate(static_cast<uint64_t>(count) * bytes)) {
        return false;
    }
    uint8_t* out = mPalette.data();
    for (int entry = 0; entry < count; ++entry, out += bytes) {
        out[0] = entries[entry].red;
        out[1] = entries[entry].green;
        out[2] = entries[entry].blue;
        if (alpha) {
            // The list of alphas may be shorter than the palette: with 2 alphas and 16 entries,
            // entries 2 to 15 are opaque.
            out[3] = entry < scratch.transparentCount ? scratch.alphas[entry] : 0xFF;
        }
    }
    return true;
}

// The indices already lie in their final row order, so one pass over them suffices. Unlike samples
// they are not scaled, since they are positions in the palette.
bool VyrnPNGImage::expandIndices(const Scratch& scratch) {
    vyrnCheck(!mPalette.empty(), kSource, __LINE__, "imagePaletteLength > 0");
    uint8_t* pixel =
        allocatePixels(static_cast<e_component_type>(scratch.format),
                       static_cast<int32_t>(scratch.width), static_cast<int32_t>(scratch.height));
    if (!pixel) {
        return false;
    }
    const uint32_t bytes = getBytesPerPixel();
    const uint64_t count = uint64_t{scratch.width} * scratch.height;
    for (uint64_t i = 0; i < count; ++i, pixel += bytes) {
        const uint64_t entry = uint64_t{scratch.indices[i]} * bytes;
        // With 16 RGB entries the palette has 48 bytes: index 15 ends at 48 and is copied, while
        // index 16 would end at 51 and is not.
        if (entry + bytes <= mPalette.size()) {
            std::memcpy(pixel, mPalette.data() + entry, bytes);
        } else {
            // An index beyond the palette is opaque black.
            std::memset(pixel, 0, bytes);
            if (bytes == 4) {
                pixel[3] = 0xFF;
            }
        }
    }
    return true;
}

void VyrnPNGImage::finishSamples(const Scratch& scratch) {
    uint8_t* pixels = getImageArray();
    // Scaling has to come before the key test, because the key was scaled too. A 4-bit 9 becomes 9
    // * 17 = 153.
    if (scratch.bitDepth < 8) {
        const int32_t scale = kSampleScale[scratch.bitDepth];
        for (uint32_t i = 0; i < getByteSize(); ++i) {
            pixels[i] = static_cast<uint8_t>(pixels[i] * scale);
        }
    }
    if (!scratch.keyed) {
        return;
    }
    // Each row widens in place, from its right end, by an alpha after every pixel.
    const uint32_t colours = scratch.colourType == PNG_COLOR_TYPE_GRAY ? 1 : 3;
    for (uint32_t row = 0; row < scratch.height; ++row) {
        uint8_t* line = pixels + row * scratch.rowBytes;
        // Going from right to left, a write never reaches a pixel that is still to be read: RGB
        // pixel 2 is read from bytes 6 to 8 and written to bytes 8 to 11, while pixel 1 ends at
        // byte 5. The old and new places of one pixel can overlap, hence the copy in between.
        for (uint32_t x = scratch.width; x-- > 0;) {
            uint8_t pixel[3];
            std::memcpy(pixel, line + x * colours, colours);
            const bool transparent = std::memcmp(pixel, scratch.key, colours) == 0;
            std::memcpy(line + x * (colours + 1), pixel, colours);
            line[x * (colours + 1) + colours] = transparent ? 0 : 0xFF;
        }
    }
}
