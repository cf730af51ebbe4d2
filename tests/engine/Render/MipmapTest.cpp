#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Image/VyrnImageBase.h"
#include "Render/VyrnVisitorGL2.h"

namespace {

/// Four 16-bit pixels averaged channel by channel, each channel at its own bits.
TEST(MipmapTest, FourPackedPixelsAverageIntoOneByChannel) {
    struct Case {
        int32_t format;
        uint16_t pixels[4];
        uint16_t expected;
    };
    const Case cases[] = {
        // 62 / 4, 126 / 4 and 62 / 4 give 15, 31 and 15.
        {VyrnImageBase::kRGB565, {0x001F, 0x07E0, 0xF800, 0xFFFF}, 15 | 31 << 5 | 15 << 11},
        // Two alpha bits of four round down to none.
        {VyrnImageBase::kRGBA5551, {0x8000, 0x8000, 0x0000, 0x7FFF}, 7 | 7 << 5 | 7 << 10},
        {VyrnImageBase::kRGBA4444, {0xF000, 0x0F00, 0x00F0, 0x000F}, 0x3333},
    };
    for (const Case& each : cases) {
        uint8_t bytes[4][2];
        const uint8_t* sources[4];
        for (int i = 0; i < 4; ++i) {
            std::memcpy(bytes[i], &each.pixels[i], 2);
            sources[i] = bytes[i];
        }
        uint16_t out = 0;
        VyrnVisitorGL2::getNewPixel(reinterpret_cast<uint8_t*>(&out), sources, each.format);
        EXPECT_EQ(out, each.expected) << each.format;
    }
}

TEST(MipmapTest, BytePixelsAverageAndUnknownFormatsWriteNothing) {
    const uint8_t a[] = {10, 20, 30};
    const uint8_t b[] = {20, 30, 40};
    const uint8_t c[] = {30, 40, 50};
    const uint8_t d[] = {41, 50, 60};
    const uint8_t* sources[4] = {a, b, c, d};
    uint8_t out[4] = {1, 2, 3, 4};
    VyrnVisitorGL2::getNewPixel(out, sources, VyrnImageBase::kRGB);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{25, 35, 45, 4}));
    uint8_t untouched[4] = {1, 2, 3, 4};
    VyrnVisitorGL2::getNewPixel(untouched, sources, VyrnImageBase::kRGB + 5);
    EXPECT_EQ(std::vector<uint8_t>(untouched, untouched + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Each pixel of the half-size image comes from the 2 x 2 block below and right of its double.
TEST(MipmapTest, AnImageHalvesByTwoByTwoBlocks) {
    const uint8_t source[] = {0, 4, 8,  12, 100, 200, //
                              4, 8, 12, 20, 100, 0};
    uint8_t out[3] = {};
    VyrnVisitorGL2::mipmapArrayCreate(out, 3, 1, source, VyrnImageBase::kLuminance);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{4, 13, 100}));
}

} // namespace
