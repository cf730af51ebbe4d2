#include "Geometry/dorv_Image2D.h"

#include <algorithm>

#include "Effects/VyrnSprite2D.h"
#include "Geometry/dorv_ImageFit.h"
#include "Geometry/dorv_TextureUpload.h"
#include "Image/VyrnImage2D.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"
#include "vexo_TextUtils.h"

namespace {

/// Images in front of the scene pick nearer than this, images behind it farther.
constexpr float kSceneDistance = 2000.0f;

int ClampedToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

dorv_Image2D::dorv_Image2D(const dorv_Image2D& other)
    : dorv_IGeometryObject(other), dorv_DisplayStateObserver(other) {
    *this = other;
}

dorv_Image2D& dorv_Image2D::operator=(const dorv_Image2D& other) {
    if (this == &other) {
        return *this;
    }
    ReleaseResources();
    mX = other.mX;
    mY = other.mY;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mId = other.mId;
    mWidthMode = other.mWidthMode;
    mHeightMode = other.mHeightMode;
    mRotation = other.mRotation;
    mLayer = other.mLayer;
    mFlip = other.mFlip;
    mScaleX = other.mScaleX;
    mScaleY = other.mScaleY;
    return *this;
}

void dorv_Image2D::ReadSize(const vexo_IxNode* node, const char* attribute, int& size, int& mode) {
    const vexo_String text = node->GetAttribute(attribute);
    if (text == "full_screen") {
        mode = kFullScreen;
    } else if (text == "wrap_content") {
        mode = kWrapContent;
    } else {
        mode = kFixed;
        size = vexo_atoi(text.c_str());
    }
}

dorv_Result dorv_Image2D::Deserialize(vexo_IxNode* node) {
    dorv_Result result = dorv_OK;
    if (node->GetAttribute("id").empty()) {
        result = dorv_FailAttributeNotFound("id", "image2d", "Numeric");
    } else {
        mId = node->GetIntAttribute("id");
        mX = node->GetIntAttribute("x");
        mY = node->GetIntAttribute("y");
        ReadSize(node, "width", mWidth, mWidthMode);
        ReadSize(node, "height", mHeight, mHeightMode);
        mLayer = static_cast<int8_t>(node->GetIntAttribute("layer", -1));
        mRotation = node->GetFloatAttribute("grade");
    }
    mFlip = node->GetIntAttribute("flip_vertical") != 0;
    return result;
}

void dorv_Image2D::Init() {
    ReleaseResources();
    mSprite = new VyrnSprite2D;
    if (mSprite == nullptr) {
        return;
    }
    mSprite->setID(static_cast<int32_t>(mId));
    mSprite->setRotation(mRotation);
    mSprite->setLayer(mLayer);
    mSprite->setFlipVertical(mFlip);
    mSprite->setVisible(true);
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    OnViewPortChanged(display->GetDisplayWidth(), display->GetDisplayHeight(),
                      display->GetViewPort());
}

void dorv_Image2D::OnViewPortChanged(unsigned long /*displayWidth*/,
                                     unsigned long /*displayHeight*/, const vexo_Rect& viewport) {
    // The rest of the viewport beyond the integers stops at their limits.
    if (mWidthMode == kFullScreen) {
        mWidth = ClampedToInt(int64_t{viewport.width} - mX);
    }
    if (mHeightMode == kFullScreen) {
        mHeight = ClampedToInt(int64_t{viewport.height} - mY);
    }
    const VyrnImage2D* image = mSprite != nullptr ? mSprite->getImage() : nullptr;
    if (image == nullptr || !UpdateScale(image->getWidth(), image->getHeight())) {
        Place();
    }
}

bool dorv_Image2D::UpdateScale(vexo_uint32 imageWidth, vexo_uint32 imageHeight) {
    if (mSprite == nullptr) {
        return false;
    }
    // A YCrCb image is twice as wide as its picture.
    const vexo_uint32 pictureWidth = mSprite->isYCrCb() ? imageWidth / 2 : imageWidth;
    if (!dorv_FitImage(mWidthMode == kWrapContent, mHeightMode == kWrapContent, pictureWidth,
                       imageHeight, mWidth, mHeight, mScaleX, mScaleY)) {
        return false;
    }
    mSprite->setScale(mScaleX, mScaleY);
    Place();
    return true;
}

void dorv_Image2D::Place() {
    if (mSprite == nullptr) {
        return;
    }
    const auto displayHeight =
        static_cast<int64_t>(dorv_DisplayState::Instance()->GetDisplayHeight());
    mSprite->setScreenPosition(mX, ClampedToInt(displayHeight - mY - mHeight));
}

void dorv_Image2D::SetPosition2d(const vexo_Rectangle<long>& rect) {
    const auto narrow = [](long value) {
        return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    };
    mX = narrow(rect.x);
    mY = narrow(rect.y);
    mWidth = narrow(rect.width);
    mHeight = narrow(rect.height);
    Place();
}

void dorv_Image2D::SetImage(VyrnImage2D* image) {
    if (image == nullptr || !UpdateScale(image->getWidth(), image->getHeight())) {
        return;
    }
    // A new image resets the sprite's scale.
    mSprite->setImage(image);
    mSprite->setScale(mScaleX, mScaleY);
}

void dorv_Image2D::SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                            dorv_ImageFormat format) {
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        !UpdateScale(static_cast<vexo_uint32>(width), static_cast<vexo_uint32>(height))) {
        return;
    }
    dorv_ReplaceTexturePixels(mSprite->getImage(), pixels, width, height, format);
}

void dorv_Image2D::SetVisible(bool visible) {
    if (mSprite != nullptr) {
        mSprite->setVisible(visible);
    }
}

bool dorv_Image2D::IsVisible() const {
    return mSprite != nullptr && mSprite->isVisible();
}

bool dorv_Image2D::Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) {
    const bool hit = int64_t{mX} <= x && x < int64_t{mX} + mWidth && int64_t{mY} <= y &&
                     y < int64_t{mY} + mHeight;
    if (hit && result != nullptr) {
        result->distance = mLayer >= 0 ? -kSceneDistance - mLayer : kSceneDistance - mLayer;
        result->u = 0.0f;
        result->v = 0.0f;
    }
    return hit;
}

bool dorv_Image2D::GetObjectBoundingBox2D(vexo_Rect* rect) {
    if (rect == nullptr) {
        return false;
    }
    *rect = {mX, mY, mWidth, mHeight};
    return true;
}

void dorv_Image2D::ReleaseResources() {
    delete mSprite;
    mSprite = nullptr;
}

void dorv_Image2D::EnableYCrCbConvert(bool enable) {
    if (mSprite != nullptr) {
        mSprite->setYCrCb(enable);
    }
}

void dorv_Image2D::EnableFlipVertical(bool flip) {
    if (mSprite != nullptr) {
        mSprite->setFlipVertical(flip);
    }
}
