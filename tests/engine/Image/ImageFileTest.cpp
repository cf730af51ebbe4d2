/*
 * Encodes small pictures in memory, writes them to the fixture's folder, loads them through the
 * engine and compares format, size and pixel bytes. Decoded files are expected with the bottom row
 * first, raw and .pvr files with their bytes unchanged. A refusal is told by a pair of last error
 * and status word, which have to be cleared between loads so that one file's result is not taken
 * for another's. Two tests call the decoders directly, one to keep the rows unflipped and one to
 * try cut and damaged bytes.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "IO/VyrnMyLoader.h"
#include "Image/VyrnBMPImage.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnJPGImage.h"
#include "Image/VyrnPNGImage.h"
#include "Image/VyrnTGAImage.h"
#include "Image/VyrnTextureLoader.h"
#include "support/EngineTest.h"
#include "support/ImageFiles.h"

namespace {

// An odd width leaves PNG rows of few bits ending inside a byte and BMP rows in need of padding; a
// height unlike the width shows up swapped sides.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

/// The pixels that the engine should hold: eight bits a channel, bottom row first.
struct Expected {
    int32_t format;
    int channels;
    ImageBytes pixels;
};

/// Samples within the bit depth that differ between rows, columns and channels.
PngSource pngSource(PngColour colour, int bitDepth) {
    PngSource source;
    source.width = kWidth;
    source.height = kHeight;
    source.colour = colour;
    source.bitDepth = bitDepth;
    const int channels = channelsOf(colour);
    const uint32_t top = (1u << bitDepth) - 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int channel = 0; channel < channels; ++channel) {
                // The pixel at x 1, y 2 has 3 + 5 + 22 = 30 in channel 0 and 37 in channel 1. At 4
                // bits 30 becomes 30 % 16 = 14; the largest value, 66, fits 8 bits unchanged. At
                // 16 bits 30 becomes 69330 % 65536 = 3794, or 0x0ED2.
                const uint32_t value = 3 + x * 5 + y * 11 + channel * 7;
                // 16-bit samples differ in their high byte too.
                source.samples.push_back(static_cast<uint16_t>(bitDepth == 16 ? value * 2311 % 65536
                                                                              : value % (top + 1)));
            }
        }
    }
    if (colour == PngColour::kPalette) {
        // Gives every possible index a colour, so 16 entries at 4 bits; entry 3 is 37, 191, 51.
        // Large entries wrap within a byte.
        for (uint32_t entry = 0; entry <= top && entry < 256; ++entry) {
            source.palette.insert(source.palette.end(), {static_cast<uint8_t>(10 + entry * 9),
                                                         static_cast<uint8_t>(200 - entry * 3),
                                                         static_cast<uint8_t>(entry * 17)});
        }
    }
    return source;
}

/// Works out what the engine holds for a PNG, from the samples alone.
Expected expectedPng(const PngSource& source) {
    const int bits = source.bitDepth;
    const auto eightBits = [bits](uint16_t sample) {
        // Scales to the full range, so 3 at 4 bits gives 3 * 255 / 15 = 51 and 1 at 1 bit gives
        // 255. Sixteen bits just lose their low byte: 0x0ED2 gives 0x0E.
        return static_cast<uint8_t>(bits == 16 ? sample >> 8 : sample * 255 / ((1 << bits) - 1));
    };
    const int channels = channelsOf(source.colour);
    // A transparent colour adds an alpha channel to grey and RGB pictures, but not at 16 bits,
    // where the engine is expected to ignore it.
    const bool keyed = !source.transparency.empty() && bits != 16 &&
                       (source.colour == PngColour::kGrey || source.colour == PngColour::kRgb);
    const bool palette = source.colour == PngColour::kPalette;
    const bool paletteAlpha = palette && !source.transparency.empty();
    Expected expected;
    expected.channels = palette ? (paletteAlpha ? 4 : 3) : channels + (keyed ? 1 : 0);
    // Indexed by channel count, which is never 0 here; a palette with transparency has 4 and so
    // gets 100.
    constexpr int32_t kByChannels[] = {0, 97, 98, 99, 100};
    expected.format = kByChannels[expected.channels];
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint16_t* sample = &source.samples[(y * kWidth + x) * channels];
            if (palette) {
                const size_t entry = sample[0];
                // Needs all three bytes of the entry: with 15 palette bytes, entry 4 ends at byte
                // 14 and is inside, entry 5 is not.
                const bool inside = entry * 3 + 2 < source.palette.size();
                for (int channel = 0; channel < 3; ++channel) {
                    expected.pixels.push_back(inside ? source.palette[entry * 3 + channel] : 0);
                }
                if (paletteAlpha) {
                    // The transparency list may be shorter than the palette; entries after its end
                    // are opaque, and so is an index beyond the palette.
                    const bool listed = entry < source.transparency.size();
                    expected.pixels.push_back(!inside ? 255
                                              : listed
                                                  ? static_cast<uint8_t>(source.transparency[entry])
                                                  : 255);
                }
                continue;
            }
            // Starts false without a key, which also keeps the loop from reading a transparency
            // list that may be empty. The key is compared with the raw samples, not the scaled
            // ones, and all channels must match.
            bool matchesKey = keyed;
            for (int channel = 0; channel < channels; ++channel) {
                expected.pixels.push_back(eightBits(sample[channel]));
                matchesKey = matchesKey && sample[channel] == source.transparency[channel];
            }
            if (keyed) {
                expected.pixels.push_back(matchesKey ? 0 : 255);
            }
        }
    }
    return expected;
}

Expected expectedOf(const Picture& picture, int32_t format) {
    // Pictures keep their top row first, so the pixels are flipped to the order the engine holds.
    return {format, picture.channels, picture.flipped().pixels};
}

class ImageFileTest : public EngineTest {
protected:
    ImageFileTest() { VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str()); }

    /// Encoded files are named by their path, raw and .pvr files within the base directory.
    VyrnImage2D* load(const std::string& name, const ImageBytes& file, bool inBaseDirectory) {
        const std::string path = mFolder.write(name, Bytes(file.begin(), file.end()));
        setStatus(kErrNone);
        return VyrnMyLoader::Instance()->loadImage(inBaseDirectory ? name.c_str() : path.c_str());
    }

    void expectImage(const std::string& name, const ImageBytes& file, const Expected& expected,
                     int tolerance = 0) {
        SCOPED_TRACE(name);
        mPorting.failedAssertions.clear();
        VyrnImage2D* image = load(name, file, false);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(takeError(), kErrNone);
        EXPECT_THAT(mPorting.failedAssertions, testing::IsEmpty());
        EXPECT_EQ(image->getFormat(), expected.format);
        EXPECT_EQ(image->getWidth(), kWidth);
        EXPECT_EQ(image->getHeight(), kHeight);
        // The loop below indexes both arrays by the expected size, so the sizes must agree first.
        ASSERT_EQ(image->getByteSize(), expected.pixels.size());
        const uint8_t* pixels = image->getImageArray();
        ASSERT_NE(pixels, nullptr);
        for (size_t i = 0; i < expected.pixels.size(); ++i) {
            ASSERT_LE(std::abs(pixels[i] - expected.pixels[i]), tolerance)
                << "byte " << i << " of " << expected.pixels.size();
        }
        delete image;
    }

    /// Gives the last error and the status word, both cleared.
    std::pair<int32_t, int32_t> refusal(const std::string& name, const ImageBytes& file,
                                        bool inBaseDirectory = false) {
        VyrnImage2D* image = load(name, file, inBaseDirectory);
        EXPECT_EQ(image, nullptr) << name;
        delete image;
        // The status is saved before it is reset; takeError clears the other half itself.
        const int32_t status = VyrnError::Instance()->getStatus();
        setStatus(kErrNone);
        return {takeError(), status};
    }
};

TEST_F(ImageFileTest, EveryKindOfPngDecodesExactlyWithItsBottomRowFirst) {
    struct Variant {
        PngColour colour;
        int bitDepth;
        bool interlaced;
        std::vector<uint16_t> transparency;
    };
    // At 8 bits, key 25 matches just one grey pixel, x 0 in the last row, as 3 + 2 * 11 = 25, and
    // key 3, 10, 17 just the first RGB pixel. The 8-bit palette indexes start at 3, so each pixel
    // lies past the three listed entries and is opaque.
    const Variant variants[] = {
        {PngColour::kGrey, 1, false, {}},
        {PngColour::kGrey, 2, false, {}},
        {PngColour::kGrey, 4, false, {}},
        {PngColour::kGrey, 8, false, {}},
        {PngColour::kGrey, 16, false, {}},
        {PngColour::kGrey, 8, false, {25}},
        {PngColour::kGrey, 4, false, {3}},
        {PngColour::kGrey, 16, false, {3}},
        {PngColour::kRgb, 8, false, {}},
        {PngColour::kRgb, 16, false, {}},
        {PngColour::kRgb, 8, false, {3, 10, 17}},
        {PngColour::kRgb, 16, false, {3, 10, 17}},
        {PngColour::kPalette, 1, false, {}},
        {PngColour::kPalette, 2, false, {}},
        {PngColour::kPalette, 4, false, {}},
        {PngColour::kPalette, 8, false, {}},
        {PngColour::kPalette, 8, false, {0, 90, 180}},
        {PngColour::kGreyAlpha, 8, false, {}},
        {PngColour::kGreyAlpha, 16, false, {}},
        {PngColour::kRgba, 8, false, {}},
        {PngColour::kRgba, 16, false, {}},
        {PngColour::kRgb, 8, true, {}},
        {PngColour::kPalette, 2, true, {}},
        {PngColour::kGrey, 1, true, {}},
    };
    int number = 0;
    for (const Variant& variant : variants) {
        PngSource source = pngSource(variant.colour, variant.bitDepth);
        // With three rows, the third of PNG's seven interlace passes, which begins at the fifth
        // row, has no pixels.
        source.interlaced = variant.interlaced;
        source.transparency = variant.transparency;
        const std::string name = "variant" + std::to_string(number++) + "_type" +
                                 std::to_string(static_cast<int>(variant.colour)) + "_depth" +
                                 std::to_string(variant.bitDepth) + ".png";
        expectImage(name, encodePng(source), expectedPng(source));
    }
}

TEST_F(ImageFileTest, APaletteIndexBeyondThePaletteIsOpaqueBlack) {
    PngSource source = pngSource(PngColour::kPalette, 4);
    // Keeps five entries while the 4-bit samples use indexes 2, 3, 7, 8, 9, 13 and 14, so those
    // from 7 up have no colour.
    source.palette.resize(3 * 5);
    source.transparency = {0, 128};
    const Expected expected = expectedPng(source);
    // Makes sure that the black case does occur: entries 2 and 3 hold no zero byte, and every
    // alpha here is 255.
    ASSERT_NE(std::count(expected.pixels.begin(), expected.pixels.end(), 0), 0);
    expectImage("short_palette.png", encodePng(source), expected);
}

TEST_F(ImageFileTest, JpegTgaAndBmpFilesDecodeWithTheirBottomRowFirst) {
    // JPEG loses detail, so it gets smooth pictures and a tolerance; the formats below get noisy
    // ones and must match exactly.
    const Picture colour = smoothPicture(kWidth, kHeight, 3);
    const Picture grey = smoothPicture(kWidth, kHeight, 1);
    // Smooth ramps at high quality come back within 1 here; other builds of the library may round
    // differently.
    constexpr int kJpegTolerance = 4;
    expectImage("baseline.jpg", encodeJpeg(colour), expectedOf(colour, 99), kJpegTolerance);
    expectImage("progressive.jpeg", encodeJpeg(colour, JpegKind::kProgressive),
                expectedOf(colour, 99), kJpegTolerance);
    expectImage("grey.jpg", encodeJpeg(grey), expectedOf(grey, 97), kJpegTolerance);

    const Picture rgb = noisyPicture(kWidth, kHeight, 3);
    const Picture rgba = noisyPicture(kWidth, kHeight, 4);
    expectImage("colour.tga", encodeTga(rgb), expectedOf(rgb, 99));
    expectImage("alpha.tga", encodeTga(rgba), expectedOf(rgba, 100));
    // Five pixels of three bytes make rows of 15 bytes, each padded with one more.
    const ImageBytes bmp = encodeBmp(rgb);
    ASSERT_EQ(bmp.size(), 54u + 16 * kHeight);
    expectImage("colour.bmp", bmp, expectedOf(rgb, 99));
}

TEST_F(ImageFileTest, AFlipFlagClearedKeepsThePngRowsTopFirst) {
    const Picture picture = noisyPicture(kWidth, kHeight, 3);
    const ImageBytes file = encodePng(picture);
    VyrnPNGImage image;
    image.setFlipImage(false);
    ASSERT_TRUE(image.load(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(ImageBytes(image.getImageArray(), image.getImageArray() + image.getByteSize()),
              picture.pixels);
}

TEST_F(ImageFileTest, RawAndPvrFilesKeepTheirBytesAsGiven) {
    ImageBytes bytes;
    for (int i = 0; i < kWidth * kHeight * 4 + 9; ++i) {
        bytes.push_back(static_cast<uint8_t>(i * 29 + 7));
    }
    const struct {
        const char* extension;
        int32_t format;
        int bytesPerPixel;
    } raws[] = {
        {"565", 101, 2}, {"888", 99, 3}, {"4444", 103, 2}, {"5551", 102, 2}, {"8888", 100, 4}};
    for (const auto& raw : raws) {
        // A raw file has no header, so its width and height come from the W5H3 in its name and its
        // format from the extension.
        const std::string name = std::string("sky_W5H3.") + raw.extension;
        SCOPED_TRACE(name);
        VyrnImage2D* image = load(name, bytes, true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFormat(), raw.format);
        EXPECT_EQ(image->getWidth(), kWidth);
        EXPECT_EQ(image->getHeight(), kHeight);
        // At two bytes a pixel that is 5 * 3 * 2 = 30 bytes; the rest of the longer file is left
        // out.
        const size_t size = kWidth * kHeight * raw.bytesPerPixel;
        ASSERT_EQ(image->getByteSize(), size);
        EXPECT_EQ(ImageBytes(image->getImageArray(), image->getImageArray() + size),
                  ImageBytes(bytes.begin(), bytes.begin() + size));
        delete image;
    }

    // PVRTC data has a least size: 8 by 8 pixels at 2 bits would be 16 bytes, but count as 16 by 8
    // and take 32; 4 by 4 at 4 bits count as 8 by 8, also 32. The last header field chooses
    // between the two formats of a pair.
    const struct {
        PvrHeader header;
        uint32_t dataSize;
        int32_t format;
    } pvrs[] = {
        {{8, 8, PvrHeader::kPvrtc2, 2, false}, 32, 105},
        {{8, 8, PvrHeader::kPvrtc2, 2, true}, 32, 106},
        {{4, 4, PvrHeader::kPvrtc4, 4, false}, 32, 107},
        {{4, 4, PvrHeader::kPvrtc4, 4, true}, 32, 108},
        {{2, 2, PvrHeader::kRgba8888, 16, false}, 32, 104},
        {{5, 3, PvrHeader::kRgba8888, 32, false}, 80, 104},
    };
    int number = 0;
    for (const auto& pvr : pvrs) {
        const ImageBytes data(bytes.begin(), bytes.begin() + pvr.dataSize);
        const std::string name = "tile" + std::to_string(number++) + ".pvr";
        SCOPED_TRACE(name);
        VyrnImage2D* image = load(name, encodePvr(pvr.header, data), true);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getFormat(), pvr.format);
        ASSERT_EQ(image->getCompressedSize(), pvr.dataSize);
        EXPECT_EQ(ImageBytes(image->getImageArray(), image->getImageArray() + pvr.dataSize), data);
        delete image;
    }
}

TEST_F(ImageFileTest, RefusedFilesGiveTheirCodesAndLeaveNothingCached) {
    const Picture rgb = noisyPicture(kWidth, kHeight, 3);
    const ImageBytes png = encodePng(rgb);
    const ImageBytes tga = encodeTga(rgb);
    const ImageBytes bmp = encodeBmp(rgb);
    // Takes the bytes by value, so each case starts from the whole file.
    const auto changed = [](ImageBytes bytes, size_t offset, std::initializer_list<uint8_t> with) {
        std::copy(with.begin(), with.end(), bytes.begin() + offset);
        return bytes;
    };
    const auto cut = [](ImageBytes bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // A PNG that cannot be decoded and a malformed TGA or BMP report through the last error, a
    // JPEG through the status word; the other half must stay clear.
    const std::pair<int32_t, int32_t> kBadPng = {kErrBadPng, kErrNone};
    const std::pair<int32_t, int32_t> kBadJpeg = {kErrNone, kErrUndecodableImage};
    const std::pair<int32_t, int32_t> kBadFile = {kErrMalformedData, kErrNone};

    EXPECT_EQ(refusal("text.png", ImageBytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}),
              kBadPng);
    // A PNG ends with a 12-byte closing chunk, so taking off 20 bytes also cuts into the chunk
    // before it.
    EXPECT_EQ(refusal("cut.png", cut(png, png.size() - 20)), kBadPng);
    EXPECT_EQ(refusal("empty.png", {}).second, kErrUnreadableFile);
    EXPECT_EQ(refusal("cmyk.jpg", encodeJpeg(noisyPicture(kWidth, kHeight, 4))), kBadJpeg);
    EXPECT_EQ(refusal("ycck.jpg", encodeJpeg(noisyPicture(kWidth, kHeight, 4), JpegKind::kYcck)),
              kBadJpeg);
    EXPECT_EQ(refusal("cut.jpg", cut(encodeJpeg(rgb), 100)), kBadJpeg);
    // Offset 2 of a TGA header is the image type, with 10 for run-length packing; offset 16 is the
    // bit depth and 12 the width.
    EXPECT_EQ(refusal("packed.tga", changed(tga, 2, {10})), kBadFile);
    EXPECT_EQ(refusal("sixteen.tga", changed(tga, 16, {16})), kBadFile);
    EXPECT_EQ(refusal("empty.tga", changed(tga, 12, {0, 0})), kBadFile);
    EXPECT_EQ(refusal("cut.tga", cut(tga, tga.size() - 1)), kBadFile);
    // In a BMP header, offset 28 is the bit depth and 30 the compression. A height of -3 at offset
    // 22 means rows from the top.
    EXPECT_EQ(refusal("deep.bmp", changed(bmp, 28, {32})), kBadFile);
    EXPECT_EQ(refusal("packed.bmp", changed(bmp, 30, {1})), kBadFile);
    EXPECT_EQ(refusal("topdown.bmp", changed(bmp, 22, {0xFD, 0xFF, 0xFF, 0xFF})), kBadFile);
    // Pixels starting at 58 rather than 54 would end at 106 in a file of 102 bytes.
    EXPECT_EQ(refusal("offset.bmp", changed(bmp, 10, {58})), kBadFile);
    EXPECT_EQ(refusal("cut.bmp", cut(bmp, bmp.size() - 4)), kBadFile);
    // A width of 0x7FFFFFFF gives rows whose byte count passes 32 bits.
    EXPECT_EQ(refusal("huge.bmp", changed(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F})), kBadFile);

    // One byte short of the 30 that five by three pixels need.
    const ImageBytes raw(kWidth * kHeight * 2 - 1, 7);
    EXPECT_EQ(refusal("short_W5H3.565", raw, true).second, kErrImageNotLoaded);
    EXPECT_EQ(refusal("header.pvr", cut(encodePvr({}, {}), 40), true).second, kErrImageNotLoaded);
    const PvrHeader pvrtc{8, 8, PvrHeader::kPvrtc2, 2, false};
    EXPECT_EQ(refusal("data.pvr", encodePvr(pvrtc, ImageBytes(31)), true).second,
              kErrImageNotLoaded);
    EXPECT_EQ(VyrnTextureLoader::Instance()->getRecordCount(), 0u);
}

/// Decodes from a block of exactly that size, so that the sanitizer sees any read past it.
template <typename Decoder>
bool decodes(const ImageBytes& file, size_t size) {
    ImageBytes exact(file.begin(), file.begin() + size);
    Decoder image;
    const bool decoded = image.load(size ? exact.data() : nullptr, static_cast<uint32_t>(size));
    // What a decoder accepts, it accepts whole.
    EXPECT_TRUE(!decoded || (image.hasPixels() && image.getByteSize() > 0)) << size;
    return decoded;
}

TEST_F(ImageFileTest, CutOrDamagedFilesNeverReadOutsideTheirBytes) {
    const Picture rgb = noisyPicture(kWidth, kHeight, 3);
    PngSource palette = pngSource(PngColour::kPalette, 4);
    palette.interlaced = true;
    palette.transparency = {10, 20};
    const ImageBytes png = encodePng(palette);
    const ImageBytes tga = encodeTga(noisyPicture(kWidth, kHeight, 4));
    const ImageBytes bmp = encodeBmp(rgb);
    const ImageBytes jpeg = encodeJpeg(rgb, JpegKind::kProgressive);
    // Every shorter length must fail, even one that lacks just the last byte.
    for (size_t size = 0; size < png.size(); ++size) {
        EXPECT_FALSE(decodes<VyrnPNGImage>(png, size)) << size;
        takeError();
    }
    for (size_t size = 0; size < tga.size(); ++size) {
        EXPECT_FALSE(decodes<VyrnTGAImage>(tga, size)) << size;
        takeError();
    }
    // Stops at 98 of 102 bytes. The last row ends in a padding byte, so a file lacking just that
    // still holds all its pixels.
    for (size_t size = 0; size < bmp.size() - 3; ++size) {
        EXPECT_FALSE(decodes<VyrnBMPImage>(bmp, size)) << size;
        takeError();
    }
    // A cut JPEG may still give a picture, with its missing part made up.
    for (size_t size = 0; size < jpeg.size(); size += 7) {
        decodes<VyrnJPGImage>(jpeg, size);
    }
    // Flips four bits in one byte at a time. The result is not checked, as damage may still leave
    // a readable picture; what counts is that the decoder stays within the bytes and accepts only
    // whole images.
    for (size_t at = 0; at < png.size(); ++at) {
        ImageBytes damaged = png;
        damaged[at] ^= 0x5A;
        decodes<VyrnPNGImage>(damaged, damaged.size());
        takeError();
    }
    // Only the 18 header bytes are damaged, since they decide how the rest is read, while pixel
    // bytes are just values.
    for (size_t at = 0; at < 18; ++at) {
        ImageBytes damaged = tga;
        damaged[at] ^= 0xFF;
        decodes<VyrnTGAImage>(damaged, damaged.size());
        takeError();
    }
    for (size_t at = 0; at < 54; ++at) {
        ImageBytes damaged = bmp;
        damaged[at] ^= 0xFF;
        decodes<VyrnBMPImage>(damaged, damaged.size());
        takeError();
    }
    // JPEG failures set the status word, which the loops above do not reset.
    setStatus(kErrNone);
}

} // namespace
