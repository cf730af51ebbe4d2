/*
 * Keeps a flat rectangle for an image up to date and hands the sprite to the renderer. Position
 * and scale give the near and far corners in whole pixels; updateDrawPosition turns these into
 * normalised device coordinates, with any rotation, and updateTexCoords applies crop and flip. The
 * geometry setters recompute at once, so draw works nothing out, and a change of device size needs
 * another updateDrawPosition. For a YCrCb image the sprite also holds a conversion program,
 * borrowed or built on request.
 */
#include "Effects/VyrnSprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/VyrnNumeric.h"
#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnShaderProgram.h"

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

} // namespace

VyrnSprite2D::VyrnSprite2D() : VyrnObject2D(Object3DType::kSprite2D, "SPRITE_2D") {
    mTexture.setWrapping(VyrnTexture2D::kWrapClamp, VyrnTexture2D::kWrapClamp);
    updateDrawPosition();
}

VyrnSprite2D::VyrnSprite2D(VyrnImage2D* image, int32_t x, int32_t y) : VyrnSprite2D() {
    mX = mFarX = x;
    mY = mFarY = y;
    // setImage returns early if the texture already holds this image, so the corners are placed
    // first. mX and mY must be set before it, since setScale measures the far corner from them.
    updateDrawPosition();
    setImage(image);
}

VyrnSprite2D::~VyrnSprite2D() {
    setVisible(false);
    // The image is borrowed, so it is only detached. mConversion may still point to the program
    // that reset gives up, and is cleared after it.
    mTexture.setImage(nullptr);
    mOwnedProgram.reset();
    mConversion = {};
}

void VyrnSprite2D::draw(VyrnVisitor* visitor) {
    if (visitor) {
        visitor->drawSprite2D(this);
    }
}

void VyrnSprite2D::setImage(VyrnImage2D* image) {
    if (image == mTexture.getImage()) {
        return;
    }
    const VyrnGraphics2D* list = VyrnGraphics2D::Instance();
    const float scaleX = list ? list->getDefaultScaleX() : 1.0f;
    const float scaleY = list ? list->getDefaultScaleY() : 1.0f;
    // The texture takes the image before setScale runs, because setScale reads the size through
    // it. A null image shrinks the rectangle to the point (mX, mY).
    mTexture.setImage(image);
    setScale(scaleX, scaleY);
}

void VyrnSprite2D::setImage(const char* folder, const char* name) {
    char path[512];
    // Folder and name are joined without a separator, and the path is cut at 511 characters.
    std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name ? name : "");
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    setImage(loader ? loader->loadImage(path, kImageByExtension) : nullptr);
    updateDrawPosition();
}

void VyrnSprite2D::setPartialImage(int32_t x, int32_t y, const uint8_t* pixels, int32_t width,
                                   int32_t height) {
    const VyrnGraphics2D* list = VyrnGraphics2D::Instance();
    if (VyrnVisitor* visitor = list ? list->getVisitor() : nullptr) {
        visitor->replaceTextureSubImage(&mTexture, pixels, x, y, width, height);
    }
    updateDrawPosition();
}

// Places the far corner from the near one and drops fractions of a pixel: mX 10, a width of 101
// and a scale of 0.5 give 50.5, cut to 50, so mFarX is 60. A negative scale puts the far corner on
// the other side, which mirrors the image.
void VyrnSprite2D::setScale(float scaleX, float scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
    mFarX = mX;
    mFarY = mY;
    // A far corner beyond the integers stops at their limits.
    if (const VyrnImage2D* image = mTexture.getImage()) {
        const float width = scaleX * static_cast<float>(image->getWidth());
        const float height = scaleY * static_cast<float>(image->getHeight());
        mFarX = saturate(mX + std::trunc(static_cast<double>(width)));
        mFarY = saturate(mY + std::trunc(static_cast<double>(height)));
    }
    updateDrawPosition();
}

void VyrnSprite2D::setScreenPosition(int32_t x, int32_t y) {
    mX = x;
    mY = y;
    setScale(mScaleX, mScaleY);
}

void VyrnSprite2D::setScreenRelativePosition(float x, float y) {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    const float width = graphics ? static_cast<float>(graphics->getProperty(kPropDeviceWidth)) : 0;
    const float height =
        graphics ? static_cast<float>(graphics->getProperty(kPropDeviceHeight)) : 0;
    // On a device 800 wide, x = -1 gives 0, x = 0 gives 400 and x = 1 gives 800. setScale then
    // brings the far corner along.
    mX = saturate(width * (x + 1) * 0.5f);
    mY = saturate(height * (y + 1) * 0.5f);
    setScale(mScaleX, mScaleY);
}

void VyrnSprite2D::setCrop(int32_t x, int32_t y, int32_t width, int32_t height) {
    const VyrnImage2D* image = mTexture.getImage();
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return;
    }
    const float imageWidth = static_cast<float>(image->getWidth());
    const float imageHeight = static_cast<float>(image->getHeight());
    // Pixels become fractions of the image: x 64 and width 128 in an image 256 wide give s0 0.25
    // and s1 0.75. A later setImage leaves these fractions as they are.
    mCrop.s0 = static_cast<float>(x) / imageWidth;
    mCrop.t0 = static_cast<float>(y) / imageHeight;
    mCrop.s1 = static_cast<float>(x + width) / imageWidth;
    mCrop.t1 = static_cast<float>(y + height) / imageHeight;
    updateDrawPosition();
}

void VyrnSprite2D::setCropPercentage(float u, float v) {
    mCrop = {0, 0, u, v};
    updateDrawPosition();
}

void VyrnSprite2D::setRotation(float degrees) {
    mRotation = degrees;
    updateDrawPosition();
}

void VyrnSprite2D::setFlipVertical(bool flip) {
    mFlipVertical = flip;
    updateDrawPosition();
}

void VyrnSprite2D::updateDrawPosition() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    if (graphics) {
        updateDrawPosition(graphics->getProperty(kPropDeviceWidth),
                           graphics->getProperty(kPropDeviceHeight));
    }
}

void VyrnSprite2D::updateDrawPosition(int32_t deviceWidth, int32_t deviceHeight) {
    updateTexCoords();
    // Without a device there is no space to place the corners in.
    if (deviceWidth <= 0 || deviceHeight <= 0) {
        return;
    }
    float width = static_cast<float>(deviceWidth);
    float height = static_cast<float>(deviceHeight);
    float pixels[4][2] = {{static_cast<float>(mX), static_cast<float>(mY)},
                          {static_cast<float>(mFarX), static_cast<float>(mY)},
                          {static_cast<float>(mX), static_cast<float>(mFarY)},
                          {static_cast<float>(mFarX), static_cast<float>(mFarY)}};
    if (mRotation != 0) {
        // Halved in 64 bits, since the sum of two far corners leaves 32.
        const int64_t centerX = (int64_t{mX} + mFarX) / 2;
        const int64_t centerY = (int64_t{mY} + mFarY) / 2;
        const float c = static_cast<float>(std::cos(mRotation * kRadiansPerDegree));
        const float s = static_cast<float>(std::sin(mRotation * kRadiansPerDegree));
        // Both offsets are read before corner[0] is overwritten. At 90 degrees an offset of (10,
        // 0) becomes (0, 10).
        for (float(&corner)[2] : pixels) {
            const float px = corner[0] - static_cast<float>(centerX);
            const float py = corner[1] - static_cast<float>(centerY);
            corner[0] = c * px - s * py + static_cast<float>(centerX);
            corner[1] = c * py + s * px + static_cast<float>(centerY);
        }
        // The renderer draws a turned sprite into a square viewport as large as the longer side
        // of the device, so that the turn keeps its proportions; the corners are placed in it.
        width = height = std::max(width, height);
    }
    for (int i = 0; i < 4; ++i) {
        // On a device of 800 by 480, pixel (200, 240) gives (-0.5, 0); for a turned sprite both
        // sides count as 800, and y becomes -0.4.
        mCorners[i][0] = 2 * pixels[i][0] / width - 1;
        mCorners[i][1] = 2 * pixels[i][1] / height - 1;
    }
}

// The order matches mCorners: lower left, lower right, upper left, upper right. A flip only swaps
// t0 and t1, so with the default crop the lower corners get 1 and the upper ones 0.
void VyrnSprite2D::updateTexCoords() {
    const float lowT = mFlipVertical ? mCrop.t1 : mCrop.t0;
    const float highT = mFlipVertical ? mCrop.t0 : mCrop.t1;
    const float coords[4][2] = {
        {mCrop.s0, lowT}, {mCrop.s1, lowT}, {mCrop.s0, highT}, {mCrop.s1, highT}};
    for (int i = 0; i < 4; ++i) {
        mTexCoords[i][0] = coords[i][0];
        mTexCoords[i][1] = coords[i][1];
    }
}

void VyrnSprite2D::setConversionProgram(VyrnShaderProgram* program) {
    mConversion = {};
    mConversion.program = program;
    // A program that did not link has no inputs to look up; a later link gives them.
    if (!program || program->getProgramID() <= 0) {
        return;
    }
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    mConversion.position = pGL_impl->glGetAttribLocation(name, "a_position");
    mConversion.texCoord = pGL_impl->glGetAttribLocation(name, "a_texcoord");
    mConversion.sampler = pGL_impl->glGetUniformLocation(name, "tex");
}

void VyrnSprite2D::initAlternate2DRendering(const char* vertexSource, const uint32_t* vertexBinary,
                                            int32_t vertexWords, const char* fragmentSource,
                                            const uint32_t* fragmentBinary, int32_t fragmentWords) {
    // A sprite that has a program, borrowed or built, keeps it, so repeated calls do no more work.
    // A failed build leaves mConversion unset, and the next call tries again.
    if (!pGL_impl->isProgrammable() || !mYCrCb || isConversionReady()) {
        return;
    }
    if (!mOwnedProgram.build({vertexSource, vertexBinary, vertexWords},
                             {fragmentSource, fragmentBinary, fragmentWords})) {
        return;
    }
    setConversionProgram(mOwnedProgram.get());
}
