/*
 * Builds image files in memory from plain pixel arrays: PNG and JPEG through libpng and libjpeg,
 * and TGA, BMP and PVR byte by byte. The test pictures come from paint, which asks a formula for
 * each channel value. Encoders read a Picture top row first, and the TGA and BMP ones reverse the
 * rows as they write.
 */
#include "support/ImageFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace {

constexpr int kJpegQuality = 98;

// Writes the low byte first and drops what does not fit: 0x1234 in 2 bytes becomes 0x34, 0x12.
void appendLittleEndian(ImageBytes& file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void appendWords(ImageBytes& file, std::initializer_list<uint32_t> words) {
    for (const uint32_t word : words) {
        appendLittleEndian(file, word, 4);
    }
}

// Needs at least three channels, because pixel[2] is read for each pixel. The padding follows each
// row, the last one included.
void appendBgrRowsBottomUp(ImageBytes& file, const Picture& picture, size_t rowPadding) {
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* pixel = &picture.pixels[(y * picture.width + x) * picture.channels];
            file.insert(file.end(), {pixel[2], pixel[1], pixel[0]});
            if (picture.channels == 4) {
                file.push_back(pixel[3]);
            }
        }
        file.insert(file.end(), rowPadding, 0);
    }
}

// Calls shade in storage order, row by row and channel by channel, so appending is enough to place
// each value. The cast keeps the low eight bits, so a shade of 260 is stored as 4.
template <typename Shade>
Picture paint(int width, int height, int channels, Shade shade) {
    Picture picture{width, height, channels, {}};
    picture.pixels.reserve(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < channels; ++channel) {
                picture.pixels.push_back(static_cast<uint8_t>(shade(x, y, channel)));
            }
        }
    }
    return picture;
}

void appendPngData(png_structp png, png_bytep data, png_size_t size) {
    // The pointer is the one that encodePng gave to png_set_write_fn.
    auto* file = static_cast<ImageBytes*>(png_get_io_ptr(png));
    file->insert(file->end(), data, data + size);
}

void setPngPalette(png_structp png, png_infop info, const PngSource& source) {
    std::vector<png_color> entries;
    // Only whole entries are taken: 7 palette bytes give two colours and the last byte is ignored.
    for (size_t i = 0; i + 2 < source.palette.size(); i += 3) {
        entries.push_back({source.palette[i], source.palette[i + 1], source.palette[i + 2]});
    }
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    // Turns off libpng's check of palette indexes, so samples may point past the end of the
    // palette.
    png_set_check_for_invalid_index(png, 0);
    if (!source.transparency.empty()) {
        // A palette's alphas are single bytes in PNG, while the source keeps them as 16-bit
        // values.
        const ImageBytes alphas(source.transparency.begin(), source.transparency.end());
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
}

// One value is a grey key. Any other count is read as red, green and blue, so at least three must
// then be present.
void setPngColourKey(png_structp png, png_infop info, const std::vector<uint16_t>& channels) {
    png_color_16 key{};
    if (channels.size() == 1) {
        key.gray = channels[0];
    } else {
        key.red = channels[0];
        key.green = channels[1];
        key.blue = channels[2];
    }
    png_set_tRNS(png, info, nullptr, 1, &key);
}

// Gives a 16-bit sample two bytes, high byte first as PNG orders them, and any other sample one
// byte. Samples of 1, 2 or 4 bits are thus still unpacked here.
ImageBytes pngSampleBytes(const PngSource& source) {
    ImageBytes bytes;
    for (const uint16_t sample : source.samples) {
        if (source.bitDepth == 16) {
            bytes.push_back(static_cast<uint8_t>(sample >> 8));
        }
        bytes.push_back(static_cast<uint8_t>(sample));
    }
    return bytes;
}

J_COLOR_SPACE jpegColourSpace(int channels) {
    switch (channels) {
        case 1: return JCS_GRAYSCALE;
        case 3: return JCS_RGB;
        default: return JCS_CMYK;
    }
}

} // namespace

Picture Picture::flipped() const {
    // Row y is read from row height - 1 - y, so with three rows, row 0 comes from row 2.
    return paint(width, height, channels, [this](int x, int y, int channel) {
        return pixels[((height - 1 - y) * width + x) * channels + channel];
    });
}

Picture noisyPicture(int width, int height, int channels) {
    return paint(width, height, channels, [](int x, int y, int channel) {
        // The steps wrap at 256. Since 37 * 256 is a multiple of 256, column 256 would repeat
        // column 0 without the x / 256 term, which moves it by 3. The y / 256 term does the same
        // for rows.
        return 11 + x * 37 + y * 101 + channel * 59 + x / 256 * 3 + y / 256 * 5;
    });
}

Picture smoothPicture(int width, int height, int channels) {
    return paint(width, height, channels, [=](int x, int y, int channel) {
        // With four channels the largest value is 20 + 120 + 29 + 79 = 248, so the ramps never
        // wrap.
        return 20 + 40 * channel + 30 * x / width + 80 * y / height;
    });
}

int channelsOf(PngColour colour) {
    switch (colour) {
        case PngColour::kGreyAlpha: return 2;
        case PngColour::kRgb: return 3;
        case PngColour::kRgba: return 4;
        default: return 1;
    }
}

// The header, palette and transparency must be set before png_write_info, which writes them out
// ahead of the pixels. The samples must fill every row, as the row length is worked out from their
// number.
ImageBytes encodePng(const PngSource& source) {
    ImageBytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &file, appendPngData, [](png_structp) {});
    png_set_IHDR(png, info, source.width, source.height, source.bitDepth,
                 static_cast<int>(source.colour),
                 source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (source.colour == PngColour::kPalette) {
        setPngPalette(png, info, source);
    } else if (!source.transparency.empty()) {
        setPngColourKey(png, info, source.transparency);
    }
    png_write_info(png, info);
    // Makes libpng pack the one-byte samples when the bit depth is below 8.
    png_set_packing(png);

    ImageBytes bytes = pngSampleBytes(source);
    std::vector<png_bytep> rows;
    for (int y = 0; y < source.height; ++y) {
        // A 4 by 2 RGB picture at 16 bits has 48 bytes, so its rows start at 0 and 24.
        rows.push_back(&bytes[y * (bytes.size() / source.height)]);
    }
    // Takes all rows at once because it makes the passes of an interlaced image itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

ImageBytes encodePng(const Picture& picture) {
    constexpr PngColour kByChannels[] = {PngColour::kGrey, PngColour::kGreyAlpha, PngColour::kRgb,
                                         PngColour::kRgba};
    PngSource source;
    source.width = picture.width;
    source.height = picture.height;
    // The channel count must be 1 to 4, as it indexes the table directly.
    source.colour = kByChannels[picture.channels - 1];
    source.samples.assign(picture.pixels.begin(), picture.pixels.end());
    return encodePng(source);
}

ImageBytes encodeJpeg(const Picture& picture, JpegKind kind) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&jpeg, &data, &size);

    jpeg.image_width = picture.width;
    jpeg.image_height = picture.height;
    jpeg.input_components = picture.channels;
    jpeg.in_color_space = jpegColourSpace(picture.channels);
    // The defaults depend on in_color_space, so that is set before. They also reset quality and
    // stored colour space, so those choices come after.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, kJpegQuality, TRUE);
    if (kind == JpegKind::kProgressive) {
        jpeg_simple_progression(&jpeg);
    }
    if (kind == JpegKind::kYcck) {
        // Changes only how the file stores the colours; the input stays CMYK, so the picture needs
        // four channels.
        jpeg_set_colorspace(&jpeg, JCS_YCCK);
    }

    jpeg_start_compress(&jpeg, TRUE);
    // libjpeg takes rows through non-const pointers, hence the copy of the const picture.
    ImageBytes pixels = picture.pixels;
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = &pixels[jpeg.next_scanline * (pixels.size() / picture.height)];
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);

    // data and size are final only once jpeg_finish_compress has flushed the output.
    ImageBytes file(data, data + size);
    std::free(data);
    return file;
}

ImageBytes encodeTga(const Picture& picture) {
    // The 2 is the TGA type for uncompressed true colour.
    ImageBytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    appendLittleEndian(file, picture.width, 2);
    appendLittleEndian(file, picture.height, 2);
    // Covers two header bytes: the depth, 24 or 32, and a zero descriptor, which puts the first
    // row at the bottom.
    appendLittleEndian(file, 8 * picture.channels, 2);
    appendBgrRowsBottomUp(file, picture, 0);
    return file;
}

ImageBytes encodeBmp(const Picture& picture) {
    constexpr uint32_t kPixelOffset = 54;
    constexpr uint32_t kInfoHeaderSize = 40;
    const uint32_t width = picture.width;
    const uint32_t height = picture.height;
    // BMP rows fill whole groups of 4 bytes. A width of 5 gives 15 bytes and 1 of padding; a width
    // of 4 gives 12, and the outer remainder turns 4 into 0.
    const uint32_t padding = (4 - 3 * width % 4) % 4;
    const uint32_t pixelBytes = (3 * width + padding) * height;

    ImageBytes file = {'B', 'M'};
    // The pixels start at 54, after a 14-byte file header and the 40-byte info header. A positive
    // height means bottom-up rows.
    appendWords(file, {kPixelOffset + pixelBytes, 0, kPixelOffset, kInfoHeaderSize, width, height});
    appendLittleEndian(file, 1, 2);
    appendLittleEndian(file, 24, 2);
    appendWords(file, {0, pixelBytes, 0, 0, 0, 0});
    appendBgrRowsBottomUp(file, picture, padding);
    return file;
}

ImageBytes encodePvr(const PvrHeader& header, const ImageBytes& data) {
    constexpr uint32_t kHeaderSize = 52;
    constexpr uint32_t kTag = 0x21525650; // "PVR!"
    ImageBytes file;
    // Thirteen words make up the 52 bytes, and height goes before width.
    appendWords(file, {kHeaderSize, header.height, header.width, 0, header.pixelFormat,
                       static_cast<uint32_t>(data.size()), header.bitsPerPixel, 0, 0, 0,
                       header.hasAlpha ? 1u : 0u, kTag, 1});
    file.insert(file.end(), data.begin(), data.end());
    return file;
}
