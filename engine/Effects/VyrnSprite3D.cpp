/*
 * Manages the image, crop and texture of a sprite placed in the scene. setImage makes the texture
 * and starts the crop at the image's size; updateTexture may then swap in a padded copy, which the
 * sprite owns, while image and appearance are borrowed. isValid decides whether draw calls the
 * visitor at all, and cropAll and getScaleFactors work out the texture coordinates and the
 * projected size. A crop may also come from a loaded stream, or from an animation track through
 * updateProperty.
 */
#include "Effects/VyrnSprite3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Core/VyrnLog.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Math/VyrnMath.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr int32_t kCropProperty = 259;
constexpr const char* kSource = "VyrnSprite3D";

// Without a context a limit reads as 0, so setImage leaves an empty crop and isValid keeps the
// sprite from being drawn.
int32_t contextProperty(VyrnGraphicsProperty property) {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    return graphics ? graphics->getProperty(property) : 0;
}

/// A row-major matrix times (x, y, z, 1), divided by w; a w of 0 counts as 1.
Point3D<float> project(const VyrnTransform& m, const Point3D<float>& p) {
    const float* e = m.elements();
    float out[4];
    for (int row = 0; row < 4; ++row) {
        out[row] = e[row * 4] * p.x + e[row * 4 + 1] * p.y + e[row * 4 + 2] * p.z + e[row * 4 + 3];
    }
    const float w = out[3] == 0 ? 1.0f : out[3];
    return {out[0] / w, out[1] / w, out[2] / w};
}

float length(const Point3D<float>& v) {
    return std::sqrt(v.squaredLength());
}

/// The largest side that padding looks at.
constexpr int32_t kLargestPaddedPower = 2048;

/// The highest of 2048, 1024, ..., 1 that fits in `side`, or 0.
int32_t highestPowerOfTwo(int32_t side) {
    // Tests one bit at a time from the top: for a side of 100 the bits 2048 to 128 are clear, and
    // 64 is returned.
    for (int32_t power = kLargestPaddedPower; power > 0; power >>= 1) {
        if (side & power) {
            return power;
        }
    }
    return 0;
}

} // namespace

VyrnSprite3D::VyrnSprite3D() {
    setType(Object3DType::kSprite3D, "SPRITE_3D");
    setRenderable(true);
}

VyrnSprite3D::~VyrnSprite3D() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::existing()) {
        graphics->getRenderingOrder().removeRenderObject(this);
    }
    releaseTexture();
}

void VyrnSprite3D::releaseTexture() {
    // The texture goes first, as it may be showing the padded copy. mImage is borrowed and is not
    // deleted.
    delete mTexture;
    mTexture = nullptr;
    delete mPaddedImage;
    mPaddedImage = nullptr;
}

void VyrnSprite3D::init(bool scaled, VyrnImage2D* image, VyrnAppearance* appearance) {
    mScaled = scaled;
    mAppearance = appearance;
    setImage(image);
}

void VyrnSprite3D::setImage(VyrnImage2D* image) {
    const int32_t limit = contextProperty(kPropMaxSpriteCropDimension);
    releaseTexture();
    mImage = image;
    mCrop = {};
    if (!image) {
        return;
    }
    mTexture = new VyrnTexture2D;
    if (mTexture) {
        mTexture->setFiltering(VyrnTexture::kFilterBaseLevel, VyrnTexture::kFilterNearest);
        mTexture->setWrapping(VyrnTexture2D::kWrapClamp, VyrnTexture2D::kWrapClamp);
        mTexture->setBlending(VyrnTexture2D::kFuncModulate);
        mTexture->setImage(image);
    }
    // The crop starts as the whole image, cut to the limit: 2000 by 500 under a limit of 1024
    // gives 1024 by 500.
    mCrop = {0, 0, std::min(image->getWidth(), limit), std::min(image->getHeight(), limit)};
}

// Returns true when there is nothing to draw; the coordinates are then unwritten or still in
// pixels. Otherwise they are fractions: a crop of 100 by 50 at (150, 0) in an image of 200 by 100
// gives 0.75, 0, 1, 0.5. A negative width puts x1 left of x0, which mirrors the part shown.
bool VyrnSprite3D::cropAll(float* texCoords) const {
    const VyrnImage2D* image = mPaddedImage ? mImage : (mTexture ? mTexture->getImage() : nullptr);
    // Without an image there is nothing to show, and nothing to write.
    if (!image) {
        return true;
    }
    const int32_t width = image->getWidth();
    const int32_t height = image->getHeight();
    const int32_t x0 = std::max(mCrop.x, 0);
    const int32_t y0 = std::max(mCrop.y, 0);
    // A crop track may put a corner at the end of the numbers, and the other beyond it.
    const int64_t x1 = std::min(int64_t{mCrop.x} + mCrop.width, int64_t{width});
    const int64_t y1 = std::min(int64_t{mCrop.y} + mCrop.height, int64_t{height});
    texCoords[0] = static_cast<float>(x0);
    texCoords[1] = static_cast<float>(y0);
    texCoords[2] = static_cast<float>(x1);
    texCoords[3] = static_cast<float>(y1);
    if (mCrop.width == 0 || mCrop.height == 0 || x0 > width || y0 > height || x1 < 0 || y1 < 0 ||
        width <= 0 || height <= 0) {
        return true;
    }
    texCoords[0] /= static_cast<float>(width);
    texCoords[1] /= static_cast<float>(height);
    texCoords[2] /= static_cast<float>(width);
    texCoords[3] /= static_cast<float>(height);
    return false;
}

// Measures the unit x and y axes after the model-view, then lays these lengths along the camera's
// own axes from the sprite's origin and projects them, so rotation drops out. A model-view that
// scales x by 3 and y by 2, with an identity projection, gives 3 and 2.
void VyrnSprite3D::getScaleFactors(const VyrnTransform* modelView, const VyrnTransform* projection,
                                   float& width, float& height) const {
    const VyrnTransform identity;
    const VyrnTransform& mv = modelView ? *modelView : identity;
    const VyrnTransform& p = projection ? *projection : identity;
    const Point3D<float> origin = project(mv, {0, 0, 0});
    const float lengthX = length(project(mv, {1, 0, 0}) - origin);
    const float lengthY = length(project(mv, {0, 1, 0}) - origin);
    const Point3D<float> a = project(p, origin);
    const Point3D<float> b = project(p, origin + Point3D<float>{lengthX, 0, 0});
    const Point3D<float> c = project(p, origin + Point3D<float>{0, lengthY, 0});
    width = length(b - a);
    height = length(c - a);
}

// Copies the image into a zero-filled one whose sides are twice the power of two found, up to the
// texture limit: 100 by 60 becomes 128 by 64. The caller owns the result, and must expect null
// when pixels, memory or a usable size are lacking.
VyrnImage2D* VyrnSprite3D::createPotImage(VyrnImage2D* image) {
    vyrnCheck(image != nullptr, kSource, __LINE__, "image != NULL");
    if (!image) {
        return nullptr;
    }
    const int32_t width = image->getWidth();
    const int32_t height = image->getHeight();
    vyrnCheck((width & (width - 1)) || (height & (height - 1)), kSource, __LINE__,
              "(image->getWidth() & (image->getWidth()-1)) || "
              "(image->getHeight()& (image->getHeight()-1))");
    const int32_t potWidth = highestPowerOfTwo(width);
    const int32_t potHeight = highestPowerOfTwo(height);
    vyrnCheck(potWidth > 0, kSource, __LINE__, "potWidth > 0");
    vyrnCheck(potHeight > 0, kSource, __LINE__, "potHeight > 0");
    const int32_t limit = contextProperty(kPropMaxTextureDimension);
    const int32_t paddedWidth = std::min(2 * potWidth, limit);
    const int32_t paddedHeight = std::min(2 * potHeight, limit);
    if (paddedWidth <= 0 || paddedHeight <= 0) {
        return nullptr;
    }
    const uint8_t* pixels = image->getImageArray();
    const uint64_t bytesPerPixel = static_cast<uint64_t>(image->getBytesPerPixel());
    VyrnImageBuffer buffer;
    if (!pixels || !buffer.allocateZeroed(paddedWidth * bytesPerPixel * paddedHeight)) {
        return nullptr;
    }
    const uint64_t rowBytes = std::min(paddedWidth, width) * bytesPerPixel;
    const int32_t rows = std::min(paddedHeight, height);
    // Rows are copied singly because the strides differ: at 3 bytes per pixel, a row of 100 pixels
    // has a stride of 300 in the image and 384 in a copy 128 wide. Pixels beyond a side cut by the
    // limit are left out.
    for (int32_t row = 0; row < rows; ++row) {
        std::memcpy(buffer.data() + row * paddedWidth * bytesPerPixel,
                    pixels + row * width * bytesPerPixel, rowBytes);
    }
    return new VyrnImage2D(image->getFormat(), paddedWidth, paddedHeight, buffer.data());
}

void VyrnSprite3D::updateTexture() {
    // With a padded copy in place the source is still mImage, so a further call pads the original
    // again rather than the copy.
    VyrnImage2D* image = mPaddedImage ? mImage : (mTexture ? mTexture->getImage() : nullptr);
    if (!mTexture || !image || image->hasPowerOfTwoSides()) {
        return;
    }
    VyrnImage2D* padded = createPotImage(image);
    if (!padded) {
        return;
    }
    // The texture changes over to the new copy before the old one is deleted.
    mTexture->setImage(padded);
    delete mPaddedImage;
    mPaddedImage = padded;
    mImage = image;
}

void VyrnSprite3D::draw(VyrnVisitor* visitor, const VyrnTransform* transform) {
    if (visitor && isValid()) {
        visitor->drawSprite3D(this, transform);
    }
}

bool VyrnSprite3D::isValid() const {
    return mAppearance && mCrop.width != 0 && mCrop.height != 0;
}

bool VyrnSprite3D::isTransparent() const {
    const VyrnCompositingMode* mode = mAppearance ? mAppearance->getCompositingMode() : nullptr;
    return mode && mode->getBlending() != VyrnCompositingMode::kReplace;
}

// Not the opposite of isTransparent: without an appearance both are false. An appearance without a
// compositing mode counts as opaque.
bool VyrnSprite3D::isOpaque() const {
    if (!mAppearance) {
        return false;
    }
    const VyrnCompositingMode* mode = mAppearance->getCompositingMode();
    return !mode || mode->getBlending() == VyrnCompositingMode::kReplace;
}

bool VyrnSprite3D::loadMy(VyrnMyLoader* loader) {
    return VyrnNode::loadMy(loader) &&
           readBody(loader, [loader] { return loader->stream().loadUInt32() != 0; });
}

bool VyrnSprite3D::load(VyrnLoader* loader) {
    return VyrnNode::load(loader) && readBody(loader, [loader] { return loader->readBoolean(); });
}

// Both formats share this and pass in their own way of reading the flag. The reads follow the
// order of the stream: image, appearance, flag, then the four crop numbers. The sprite's fields
// change only once loader->ok() holds, so a failed body leaves them as they were.
template <typename Loader, typename ReadFlag>
bool VyrnSprite3D::readBody(Loader* loader, ReadFlag readScaled) {
    VyrnStreamIterator& stream = loader->stream();
    VyrnImage2D* image = nullptr;
    VyrnAppearance* appearance = nullptr;
    if (!loader->readRequired(image) || !loader->readOptional(appearance)) {
        return false;
    }
    const bool scaled = readScaled();
    const int32_t x = stream.loadInt32();
    const int32_t y = stream.loadInt32();
    const int32_t width = stream.loadInt32();
    const int32_t height = stream.loadInt32();
    if (!loader->ok()) {
        return false;
    }
    setImage(image);
    mAppearance = appearance;
    mScaled = scaled;
    // Has to come after setImage, which resets the crop.
    setCrop(x, y, width, height);
    return true;
}

VyrnObject3D* VyrnSprite3D::createDuplicate() {
    VyrnSprite3D* duplicate = new VyrnSprite3D;
    if (!duplicate) {
        return nullptr;
    }
    duplicate->copy(this);
    // The fields are assigned directly, since setImage would reset the crop. Image and appearance
    // are shared, not duplicated, and mPaddedImage is not passed on, so that two sprites do not
    // delete the same copy.
    duplicate->mScaled = mScaled;
    duplicate->mAppearance = mAppearance;
    duplicate->mImage = mImage;
    duplicate->mCrop = mCrop;
    if (mTexture) {
        duplicate->mTexture = static_cast<VyrnTexture2D*>(mTexture->createDuplicate());
        // The padded copy belongs to this sprite; the duplicate shows the image itself.
        if (duplicate->mTexture && mPaddedImage) {
            duplicate->mTexture->setImage(mImage);
        }
    }
    return duplicate;
}

VyrnObject3D* VyrnSprite3D::doFind(int32_t userID) {
    if (VyrnObject3D* found = VyrnNode::doFind(userID)) {
        return found;
    }
    if (VyrnObject3D* found = mImage ? mImage->find(userID) : nullptr) {
        return found;
    }
    return mAppearance ? mAppearance->find(userID) : nullptr;
}

void VyrnSprite3D::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnNode::doFindAll(type, found);
    if (mImage) {
        mImage->doFindAll(type, found);
    }
    if (mAppearance) {
        mAppearance->doFindAll(type, found);
    }
}

int32_t VyrnSprite3D::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnNode::doGetReferences(references);
    listReference(mImage, references, count);
    listReference(mAppearance, references, count);
    return count;
}

int32_t VyrnSprite3D::applyAnimation(int32_t worldTime) {
    const int32_t validity = VyrnNode::applyAnimation(worldTime);
    if (!mAppearance) {
        return validity;
    }
    // The smaller result counts: 500 from the node and 200 from the appearance give 200.
    return std::min(validity, mAppearance->applyAnimation(worldTime));
}

// A crop track gives x and y, then optionally width and height; with three values the height
// stays. Sizes are clamped on both sides of 0, so under a limit of 1024 a width of 3000 becomes
// 1024 and -3000 becomes -1024.
void VyrnSprite3D::updateProperty(int32_t property, const float* values, int32_t count, bool flag) {
    if (property != kCropProperty) {
        VyrnNode::updateProperty(property, values, count, flag);
        return;
    }
    if (count < 2) {
        return;
    }
    mCrop.x = FXNearestInt(values[0]);
    mCrop.y = FXNearestInt(values[1]);
    if (count > 2) {
        // Not below 0, as std::clamp needs a lower bound no greater than its upper one.
        const int32_t limit = std::max(contextProperty(kPropMaxSpriteCropDimension), 0);
        const int32_t width = FXNearestInt(values[2]);
        const int32_t height = count > 3 ? FXNearestInt(values[3]) : mCrop.height;
        mCrop.width = std::clamp(width, -limit, limit);
        mCrop.height = std::clamp(height, -limit, limit);
    }
}
