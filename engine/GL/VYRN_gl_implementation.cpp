/*
 * Holds the idle table that stands in when no renderer is active, the viewport record, and a block
 * packer for 16-bit pixels. The active pointer starts at the idle table and goes back to it when
 * the active table is destroyed. The packer cuts an image into 4 x 4 blocks, row by row, and
 * writes four words for each into a buffer that is kept between calls.
 */
#include "GL/VYRN_gl_implementation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int32_t kBlockSide = 4;
constexpr int32_t kBlockPixels = kBlockSide * kBlockSide;
constexpr int32_t kWordsPerBlock = 4;

using Block = std::array<uint16_t, kBlockPixels>;

VYRN_gl_implementation idleTable;

Block readBlock(const uint16_t* pixels, int64_t width, int64_t height, int64_t left, int64_t top) {
    Block block;
    for (int32_t i = 0; i < kBlockPixels; ++i) {
        const int64_t x = left + i % kBlockSide;
        const int64_t y = top + i / kBlockSide;
        // Pixels past the right or bottom edge repeat the block's first pixel, which the caller's
        // loops keep inside the image, so padding never widens the range of values.
        block[i] = x < width && y < height ? pixels[y * width + x] : block[0];
    }
    return block;
}

void packBlock(const Block& block, uint16_t* out) {
    const uint16_t high = *std::max_element(block.begin(), block.end());
    const uint16_t low = *std::min_element(block.begin(), block.end());
    // With high 30 and low 0 the palette is 30, 0, 20, 10, and a pixel of 12 gets index 3. On a
    // tie the first entry wins.
    const int32_t palette[] = {high, low, 2 * high / 3 + low / 3, 2 * low / 3 + high / 3};

    uint32_t indices = 0;
    for (int32_t i = 0; i < kBlockPixels; ++i) {
        const int32_t* nearest = std::min_element(
            std::begin(palette), std::end(palette),
            [&](int32_t a, int32_t b) { return std::abs(a - block[i]) < std::abs(b - block[i]); });
        indices |= static_cast<uint32_t>(nearest - palette) << (2 * i);
    }
    out[0] = high;
    out[1] = low;
    // Copied bytewise because the output is only aligned for 16-bit words.
    std::memcpy(out + 2, &indices, sizeof indices);
}

uint64_t blocksAlong(int32_t pixels) {
    // Rounds up: 5 pixels need 2 blocks. A negative size counts as 0.
    return (static_cast<uint64_t>(std::max(pixels, 0)) + kBlockSide - 1) / kBlockSide;
}

} // namespace

VYRN_gl_implementation* pGL_impl = &idleTable;

VYRN_gl_implementation::~VYRN_gl_implementation() {
    if (pGL_impl == this) {
        pGL_impl = &idleTable;
    }
}

VYRN_gl_implementation::VYRN_gl_implementation(const char* name, uint32_t capabilities)
    : mName(name), mCapabilities(capabilities) {
    VYRN_gl_implementation::applyDeviceProperties();
}

void VYRN_gl_implementation::ViewportImpl(int32_t x, int32_t y, int32_t width, int32_t height) {
    // GL refuses a negative size and keeps its viewport; so does the copy, which is replayed.
    if (width < 0 || height < 0) {
        return;
    }
    // GL clamps a size above its maximum, whereas this copy keeps the size asked for.
    mViewport = {x, y, width, height};
    glViewport(x, y, width, height);
}

uint16_t* VYRN_gl_implementation::compress_xt1(int32_t width, int32_t height, uint16_t* pixels) {
    // Blocks that hang over an edge take as much room as whole ones.
    const uint64_t blocks = std::max(blocksAlong(width) * blocksAlong(height),
                                     kInitialCompressionPixels / kBlockPixels);
    EngineUnitScope engineUnit;
    // The buffer only grows, and starts with room for at least 16384 blocks, or 65536 words.
    if (mCompressed.size() < blocks * kWordsPerBlock &&
        !mCompressed.allocate(blocks * kWordsPerBlock)) {
        return pixels;
    }

    uint16_t* out = mCompressed.data();
    for (int64_t top = 0; top < height; top += kBlockSide) {
        for (int64_t left = 0; left < width; left += kBlockSide) {
            packBlock(readBlock(pixels, width, height, left, top), out);
            out += kWordsPerBlock;
        }
    }
    return mCompressed.data();
}
