/*
 * Keeps a textured rectangle and the part of its image to show, and hands itself to the visitor to
 * be drawn. Changes of crop or image mark the texture coordinates as stale, and getFixTextureCoord
 * works them out when next asked.
 */
#include "Effects/VyrnWidget.h"

#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr const char* kSource = "VyrnWidget";

} // namespace

VyrnWidget::~VyrnWidget() {
    delete mTexture;
}

void VyrnWidget::init(VyrnImage2D* image) {
    if (!vyrnCheck(image != nullptr, kSource, __LINE__, "image != NULL")) {
        return;
    }
    // vyrnCheck is false for a null image, but it reports through a call the analyzer cannot see.
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
    init(image, {0, 0, 0, image->getWidth(), image->getHeight()},
         {0, 0, image->getWidth(), image->getHeight()}, VyrnCompositingMode::kAlpha, kOpaqueWhite);
}

void VyrnWidget::init(VyrnImage2D* image, const Rectangle& rectangle, const VyrnCrop& crop,
                      Blending blending, uint32_t color) {
    if (!vyrnCheck(image != nullptr, kSource, __LINE__, "image != NULL")) {
        return;
    }
    setRenderable(true);
    if (mTexture) {
        mTexture->setImage(image);
    } else {
        mTexture = new VyrnTexture2D(image);
    }
    mRectangle = rectangle;
    mBlending = blending;
    mColor = color;
    // Goes through the setter so that the cached coordinates turn stale, also when just the image
    // and its size have changed.
    setTextureCoord(crop.x, crop.y, crop.width, crop.height);
}

void VyrnWidget::removeImage() {
    delete mTexture;
    // With null the destructor deletes nothing twice, and the next init makes a new texture.
    mTexture = nullptr;
    mTexCoordsValid = false;
}

void VyrnWidget::translate(int32_t dx, int32_t dy) {
    // A place beyond the integer's range stops at its end.
    mRectangle.x = saturate(static_cast<double>(mRectangle.x) + dx);
    mRectangle.y = saturate(static_cast<double>(mRectangle.y) + dy);
}

void VyrnWidget::setTextureCoord(int32_t x, int32_t y, int32_t width, int32_t height) {
    mCrop = {x, y, width, height};
    mTexCoordsValid = false;
}

// Without a usable image the coordinates keep their last values and stay stale, so the next call
// tries again.
const float* VyrnWidget::getFixTextureCoord() {
    if (!mTexCoordsValid) {
        calculateFixTextureCoord();
    }
    return mTexCoords[0];
}

bool VyrnWidget::hasTexture() const {
    return vyrnCheck(mTexture != nullptr, kSource, __LINE__, "m_pTexture != NULL");
}

void VyrnWidget::calculateFixTextureCoord() {
    if (!hasTexture()) {
        return;
    }
    const VyrnImage2D* image = mTexture->getImage();
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        return;
    }
    const float width = static_cast<float>(image->getWidth());
    const float height = static_cast<float>(image->getHeight());
    // For an image of 256 by 128 and a crop of 64, 32, 128, 64 the corners run from 0.25 to 0.75
    // on both axes. A negative crop width puts s1 before s0 and so mirrors the picture.
    const float s0 = static_cast<float>(mCrop.x) / width;
    const float t0 = static_cast<float>(mCrop.y) / height;
    const float s1 = s0 + static_cast<float>(mCrop.width) / width;
    const float t1 = t0 + static_cast<float>(mCrop.height) / height;
    const float coords[4][2] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}};
    for (int i = 0; i < 4; ++i) {
        mTexCoords[i][0] = coords[i][0];
        mTexCoords[i][1] = coords[i][1];
    }
    mTexCoordsValid = true;
}

void VyrnWidget::draw(VyrnVisitor* visitor, const VyrnTransform*) {
    // A missing texture is reported before the test for rendering, so also for a widget that is
    // switched off.
    if (!hasTexture()) {
        return;
    }
    if (visitor && isRenderingEnabled()) {
        visitor->drawWidget(this);
    }
}
