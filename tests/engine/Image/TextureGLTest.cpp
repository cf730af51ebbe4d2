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

    /// The texture's GL image, read through a frame buffer.
    static std::vector<uint8_t> readTexture(int32_t name) {
        GLuint frameBuffer = 0;
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               static_cast<GLuint>(name), 0);
        std::vector<uint8_t> pixels(kSide * kSide * 4);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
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

} // namespace
