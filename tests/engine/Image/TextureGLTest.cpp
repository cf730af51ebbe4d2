#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "ModelWriter/ModelFile.h"
#include "OffscreenContext.h"
#include "Scene/VyrnBackground.h"
#include "support/EngineTest.h"

namespace {

constexpr int kSide = 4;

/// The engine with its renderer set up on a real context, as the scene player has it once a
/// scene is loaded.
class TextureGLTest : public EngineTest {
protected:
    void SetUp() override {
        uninstall();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        ASSERT_TRUE(mContext.create(16, 16)) << mContext.error();
        install({kVyrnOptionRendererReady, 1, kVyrnOptionFixedFunction, 1});
        mLoader = VyrnMyLoader::Instance();
        mLoader->setBaseDirectory(mFolder.path().c_str());
    }

    void TearDown() override {
        deleteObjects(mObjects);
        uninstall();
    }

    /// The texture's GL image, read through a frame buffer as RGBA bytes.
    static std::vector<uint8_t> readTexture(int32_t name, int width = kSide, int height = kSide) {
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(name), 0);
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            pixels.clear();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        return pixels;
    }

    OffscreenContext mContext;
    VyrnMyLoader* mLoader = nullptr;
    VyrnObjectList mObjects;
};

TEST_F(TextureGLTest, ATextureOfAFileIsUploadedAndItsPixelsDroppedUntilNeeded) {
    Bytes pixels(kSide * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37 + 5);
    }
    mFolder.write("face.8888", pixels);
    ModelFile model;
    ImageRecord image;
    image.format = ImageRecord::kRgba;
    image.width = kSide;
    image.height = kSide;
    image.fileName = "face.8888";
    TextureRecord texture;
    texture.image = model.add(image);
    model.add(texture);
    model.save(mFolder.path("model.my"));
    mLoader->setDropPixels(true);
    ASSERT_TRUE(mLoader->load("model.my", &mObjects));

    auto* loaded = dynamic_cast<VyrnImage2D*>(mObjects[0]);
    const auto* bound = dynamic_cast<VyrnTexture2D*>(mObjects[1]);
    ASSERT_TRUE(loaded && bound);
    EXPECT_GT(bound->getTextureNumber(), 0);
    EXPECT_FALSE(loaded->hasPixels());
    EXPECT_EQ(readTexture(bound->getTextureNumber()),
              std::vector<uint8_t>(pixels.begin(), pixels.end()));

    // Changed pixels are read back from the file first, and uploaded again.
    const uint8_t patch[] = {1, 2, 3, 4};
    loaded->set(0, 0, 1, 1, patch);
    EXPECT_TRUE(loaded->hasPixels());
    std::vector<uint8_t> changed(pixels.begin(), pixels.end());
    std::copy(patch, patch + 4, changed.begin());
    EXPECT_EQ(readTexture(bound->getTextureNumber()), changed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    mLoader->setDropPixels(false);
}

TEST_F(TextureGLTest, ABackgroundKeepsAGLTextureOfItsOwn) {
    VyrnImage2D image(VyrnImageBase::kRGB, kSide, kSide);
    auto* background = new VyrnBackground;
    background->setImage(&image);
    const int32_t name = background->getTextureNumber();
    EXPECT_GT(name, 0);
    EXPECT_NE(name, image.getTextureNumber());
    // A name becomes a texture once it is bound.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(name)));
    delete background;
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(name)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A sub-image is read in its own format, whatever the texture's: GL takes one in the texture's
// format, and refuses one in another without reading it.
TEST_F(TextureGLTest, ASubImageIsReadInItsOwnFormat) {
    // Blocks straight from the allocator, so that a read past the sub-image's pixels is caught.
    reinstall({kVyrnOptionRendererReady, 1, kVyrnOptionFixedFunction, 1, kVyrnOptionEngineHeap, 0});
    constexpr int kWidth = 4;
    constexpr int kHeight = 8;
    // Every texel 0x1234: red 1, green 2, blue 3 and alpha 4 of 15.
    const std::vector<uint16_t> texels(kWidth * kHeight, 0x1234);
    VyrnImage2D image(VyrnImageBase::kRGBA4444, kWidth, kHeight,
                      reinterpret_cast<const uint8_t*>(texels.data()));
    VyrnTexture2D texture(&image);
    ASSERT_GT(texture.getTextureNumber(), 0);
    std::vector<uint8_t> expected;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        expected.insert(expected.end(), {17, 34, 51, 68});
    }
    ASSERT_EQ(readTexture(texture.getTextureNumber(), kWidth, kHeight), expected);

    // Bytes of red, green, blue and alpha, each a multiple of 17 that four bits hold exactly.
    const uint8_t patch[2][2][4] = {{{255, 0, 0, 255}, {0, 255, 0, 204}},
                                    {{0, 0, 255, 153}, {51, 102, 153, 255}}};
    VyrnImage2D bytes(VyrnImageBase::kRGBA, 2, 2, patch[0][0]);
    texture.replaceSubImage(&bytes, 1, 5);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const size_t at = static_cast<size_t>(((5 + y) * kWidth + 1 + x) * 4);
            std::copy(patch[y][x], patch[y][x] + 4, expected.begin() + at);
        }
    }
    EXPECT_EQ(readTexture(texture.getTextureNumber(), kWidth, kHeight), expected);

    const uint8_t alpha[3] = {10, 20, 30};
    VyrnImage2D narrow(VyrnImageBase::kAlpha, 3, 1, alpha);
    texture.replaceSubImage(&narrow, 0, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(readTexture(texture.getTextureNumber(), kWidth, kHeight), expected);
}

} // namespace
