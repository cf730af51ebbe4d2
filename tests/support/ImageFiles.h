#pragma once

#include <cstdint>
#include <vector>

// Encoders for every kind of image file that the engine reads. They share no code with the
// decoders.

using ImageBytes = std::vector<uint8_t>;

/// Eight bits a channel, rows packed, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    ImageBytes pixels;

    /// The same picture with its bottom row first, which is how the engine keeps it.
    Picture flipped() const;
};

/// No two neighbouring bytes are equal, and no mirror image equals the picture.
Picture noisyPicture(int width, int height, int channels);

/// Smooth ramps, different in each channel and direction, which JPEG keeps well.
Picture smoothPicture(int width, int height, int channels);

enum class PngColour { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

struct PngSource {
    int width = 0;
    int height = 0;
    PngColour colour = PngColour::kRgb;
    int bitDepth = 8;
    bool interlaced = false;
    /// One entry for each channel of each pixel, top row first, within the bit depth.
    std::vector<uint16_t> samples;
    /// R, G, B of each entry.
    ImageBytes palette;
    /// The tRNS chunk: the alphas of the first palette entries, or the grey or RGB colour key.
    std::vector<uint16_t> transparency;
};

/// kYcck stores four channels as YCCK rather than CMYK.
enum class JpegKind { kBaseline, kProgressive, kYcck };

struct PvrHeader {
    static constexpr uint32_t kRgba8888 = 18;
    static constexpr uint32_t kPvrtc2 = 24;
    static constexpr uint32_t kPvrtc4 = 25;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelFormat = kRgba8888;
    uint32_t bitsPerPixel = 32;
    bool hasAlpha = false;
};

int channelsOf(PngColour colour);

ImageBytes encodePng(const PngSource& source);
/// One to four channels give grey, grey with alpha, RGB and RGBA.
ImageBytes encodePng(const Picture& picture);
/// One, three or four channels give grey, colour and CMYK.
ImageBytes encodeJpeg(const Picture& picture, JpegKind kind = JpegKind::kBaseline);
/// Three or four channels; uncompressed and bottom-up.
ImageBytes encodeTga(const Picture& picture);
/// Three channels; uncompressed and bottom-up.
ImageBytes encodeBmp(const Picture& picture);
ImageBytes encodePvr(const PvrHeader& header, const ImageBytes& data);
