#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <malloc.h>

#include <array>
#include <cstdlib>

#include "OffscreenContext.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count, which leaves out what it holds back from reuse; not every compiler
// ships the header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

/// The bytes that the C heap has handed out and not had back, whichever allocator serves it.
size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

/// Clears the whole buffer to `red` and reads the colour back from its far corner.
int clearAndReadRed(const OffscreenContext& context, int red) {
    glViewport(0, 0, context.width(), context.height());
    glClearColor(red / 255.0f, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::array<uint8_t, 4> rgba{};
    glReadPixels(context.width() - 1, context.height() - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return glGetError() == GL_NO_ERROR ? rgba[0] : -1;
}

TEST(OffscreenContextGLTest, AResizeGivesBackWhatTheBufferItReplacesTook) {
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    OffscreenContext context;
    ASSERT_TRUE(context.create(64, 64)) << context.error();
    EXPECT_EQ(clearAndReadRed(context, 40), 40);
    const size_t small = liveHeapBytes();
    // Colour and depth of 2048 x 2048 take 32 MiB; a buffer the size of the first is a few KiB.
    constexpr size_t kMiB = 1 << 20;
    ASSERT_TRUE(context.resize(2048, 2048)) << context.error();
    EXPECT_EQ(clearAndReadRed(context, 80), 80);
    EXPECT_GT(liveHeapBytes(), small + 24 * kMiB);
    ASSERT_TRUE(context.resize(64, 64)) << context.error();
    EXPECT_EQ(clearAndReadRed(context, 120), 120);
    EXPECT_LT(liveHeapBytes(), small + 4 * kMiB);
    EXPECT_EQ(context.width(), 64);
    EXPECT_EQ(context.height(), 64);
}

} // namespace
