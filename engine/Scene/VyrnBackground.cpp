/*
 * Holds how a frame is cleared and an optional image, which it prepares for drawing as a crop and
 * a GL texture name. setImage resets the crop, makes a power-of-two copy where the sides need one
 * and marks the texture as not uploaded; setCrop converts from image pixels to pixels of that copy
 * through the scale factors. Both overwrite the crop, so the loaders and createDuplicate set image
 * and modes first and the crop last. A texture name counts only in the context generation in which
 * it was stored.
 */
#include "Scene/VyrnBackground.h"

#include <algorithm>

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnActiveVisitor.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr int32_t kNoTexture = -1;

/// Brings an origin into 0 ... size, the size itself included, as repeating the image would.
int32_t wrapped(int32_t origin, int32_t size) {
    // A size of zero would make the remainders below undefined.
    if (size <= 0) {
        return origin;
    }
    if (origin < 0) {
        // The remainder takes the sign of the origin: with size 64, -70 gives -6 and then 58,
        // while -64 gives 0.
        const int32_t rest = origin % size;
        return rest < 0 ? rest + size : rest;
    }
    // Shifting by one keeps the far edge as the size and not 0: with size 64, 128 becomes 64 and
    // 130 becomes 2.
    return origin > size ? (origin - 1) % size + 1 : origin;
}

uint32_t currentContextGeneration() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getContextGeneration() : 0;
}

} // namespace

VyrnBackground::~VyrnBackground() {
    delete mPotImage;
    delete mTexture;
    releaseGLTexture();
    mImage = nullptr;
}

void VyrnBackground::draw(VyrnVisitor* visitor) {
    visitor->drawBackground(this);
}

int32_t VyrnBackground::getTextureNumber() const {
    return mTextureGeneration == currentContextGeneration() ? mTextureNumber : kNoTexture;
}

void VyrnBackground::setTextureNumber(int32_t number) {
    mTextureNumber = number;
    mTextureGeneration = currentContextGeneration();
}

void VyrnBackground::releaseGLTexture() {
    if (getTextureNumber() != kNoTexture) {
        if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
            visitor->deleteTexture(mTextureNumber);
        }
    }
    mTextureNumber = kNoTexture;
}

void VyrnBackground::setCrop(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    // Kept unwrapped and unscaled for createDuplicate. A width of 3000000000 is held as
    // -1294967296, and the cast back to unsigned there restores it.
    mRequestedCrop = {x, y, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    if (mImage) {
        // Wrapping uses the modes of this moment, and setImageMode does not redo it, so modes must
        // be set before the crop.
        if (mImageModeX == kRepeat) {
            x = wrapped(x, mImage->getWidth());
        }
        if (mImageModeY == kRepeat) {
            y = wrapped(y, mImage->getHeight());
        }
    }
    // In single precision, as the scale factors are: 50 x 1.28 must give 64, not 63.
    mCrop.x = saturate(static_cast<float>(x) * mScaleX);
    mCrop.y = saturate(static_cast<float>(y) * mScaleY);
    // A size beyond the signed range stops at its end, where it would wrap round to negative.
    mCrop.width = saturate(static_cast<float>(width) * mScaleX);
    mCrop.height = saturate(static_cast<float>(height) * mScaleY);
    mFloatCrop = {static_cast<float>(mCrop.x), static_cast<float>(mCrop.y),
                  static_cast<float>(static_cast<uint32_t>(mCrop.width)),
                  static_cast<float>(static_cast<uint32_t>(mCrop.height))};
}

void VyrnBackground::makePotImage() {
    if (mImage->hasPowerOfTwoSides()) {
        return;
    }
    mPotImage = mImage->createPotScaledImage();
    // This class deletes mPotImage but does not own mImage, so the two must never be the same
    // object.
    if (mPotImage == mImage) {
        mPotImage = nullptr;
    }
    if (mPotImage) {
        // An image 100 wide with a copy 128 wide gives 1.28, and setCrop then turns an x of 25
        // into 32. The cast keeps the division out of integers.
        mScaleY = static_cast<float>(mPotImage->getHeight()) / mImage->getHeight();
        mScaleX = static_cast<float>(mPotImage->getWidth()) / mImage->getWidth();
    }
}

void VyrnBackground::setImage(VyrnImage2D* image) {
    if (!mTexture) {
        mTexture = new VyrnTexture2D;
    }
    // makePotImage writes the scales and the copy only when one is needed, so those of the
    // previous image must go first; getDrawnImage would otherwise still return the old copy.
    mScaleX = 1;
    mScaleY = 1;
    delete mPotImage;
    mPotImage = nullptr;
    mImage = image;
    if (image) {
        VyrnVisitor* visitor = vyrnActiveVisitor();
        // A name still valid in this context is used again for the new image; clearing mUploaded
        // marks its contents as old.
        if (getTextureNumber() == kNoTexture && visitor) {
            // Before the renderer is set up there are no names yet: the first frame makes one.
            const int32_t name = visitor->addTexture();
            setTextureNumber(name > 0 ? name : kNoTexture);
        }
        mUploaded = false;
        setCrop(0, 0, image->getWidth(), image->getHeight());
        makePotImage();
    } else {
        releaseGLTexture();
        mUploaded = false;
        setCrop(0, 0, 0, 0);
    }
    if (mTexture) {
        mTexture->setImage(image);
    }
}

// The float crop keeps fractions while the integer crops are rounded: an x of 10.25 is stored as
// 10.25 and 10. Negative sizes become 0, and fewer than two values change nothing.
void VyrnBackground::animateCrop(const float* values, int32_t count) {
    if (count < 2) {
        return;
    }
    mRequestedCrop.x = mCrop.x = FXNearestInt(values[0]);
    mRequestedCrop.y = mCrop.y = FXNearestInt(values[1]);
    mFloatCrop.x = values[0];
    mFloatCrop.y = values[1];
    // A track of three values has no height, which is then left as it is.
    if (count >= 3) {
        mRequestedCrop.width = mCrop.width = std::max(FXNearestInt(values[2]), 0);
        mFloatCrop.width = std::max(values[2], 0.0f);
    }
    if (count >= 4) {
        mRequestedCrop.height = mCrop.height = std::max(FXNearestInt(values[3]), 0);
        mFloatCrop.height = std::max(values[3], 0.0f);
    }
}

void VyrnBackground::updateProperty(int32_t property, const float* values, int32_t count,
                                    bool flag) {
    if (count < 1) {
        VyrnObject3D::updateProperty(property, values, count, flag);
        return;
    }
    switch (property) {
        case kAnimAlpha:
            // Both colour cases use this helper with the arguments swapped: here the colour stays
            // and the alpha is animated, in the next the alpha stays.
            mColor = VyrnUtil::withAlphaOf(mColor, VyrnUtil::getIntColor(values, count));
            break;
        case kAnimColor:
            mColor = VyrnUtil::withAlphaOf(VyrnUtil::getIntColor(values, count), mColor);
            break;
        case kAnimCrop: animateCrop(values, count); break;
        case kAnimDepthClear: setDepth(values[0]); break;
        case kAnimStencilClear: setStencil(saturate(values[0])); break;
        default: VyrnObject3D::updateProperty(property, values, count, flag); break;
    }
}

VyrnObject3D* VyrnBackground::createDuplicate() {
    auto* background = new VyrnBackground;
    if (!background) {
        return nullptr;
    }
    background->copy(this);
    background->mColor = mColor;
    background->mImageModeX = mImageModeX;
    background->mImageModeY = mImageModeY;
    background->mColorClear = mColorClear;
    background->mDepthClear = mDepthClear;
    // Its own texture and scaled copy, so that either can go without the other.
    background->setImage(mImage);
    // setCrop expects image pixels. Passing mCrop would scale twice: at 1.28 an x of 25 is stored
    // as 32 and would become about 41.
    background->setCrop(mRequestedCrop.x, mRequestedCrop.y,
                        static_cast<uint32_t>(mRequestedCrop.width),
                        static_cast<uint32_t>(mRequestedCrop.height));
    return background;
}

VyrnObject3D* VyrnBackground::doFind(int32_t userID) {
    VyrnObject3D* found = VyrnObject3D::doFind(userID);
    return found ? found : findIn(mImage, userID);
}

void VyrnBackground::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    findAllIn(mImage, type, found);
}

int32_t VyrnBackground::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnObject3D::doGetReferences(references);
    listReference(mImage, references, count);
    return count;
}

bool VyrnBackground::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    // Values go into locals until the stream has been checked, so a failed read leaves the colour,
    // flags, image and crop as they were.
    const uint32_t colour = stream.loadUInt32();
    VyrnImage2D* image = nullptr;
    if (!loader->readOptional(image)) {
        return false;
    }
    const auto modeX = static_cast<ImageMode>(stream.loadInt32());
    const auto modeY = static_cast<ImageMode>(stream.loadInt32());
    VyrnCrop crop;
    crop.x = stream.loadInt32();
    crop.y = stream.loadInt32();
    crop.width = stream.loadInt32();
    crop.height = stream.loadInt32();
    const bool depthClear = stream.loadInt32() != 0;
    const bool colorClear = stream.loadInt32() != 0;
    if (!loader->ok()) {
        return false;
    }
    mColor = colour;
    mDepthClear = depthClear;
    mColorClear = colorClear;
    setImage(image);
    setImageMode(modeX, modeY);
    const VyrnCrop whole = mRequestedCrop;
    setCrop(whole.x, whole.y, static_cast<uint32_t>(whole.width),
            static_cast<uint32_t>(whole.height));
    setCrop(crop.x, crop.y, static_cast<uint32_t>(crop.width), static_cast<uint32_t>(crop.height));
    return true;
}

// Fills the members directly while reading, so the order of these lines is the order of the
// record.
void VyrnBackground::readClearSettings(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    mDepth = stream.loadFloat();
    mStencil = stream.loadInt32();
    mStencilClearMask = stream.loadUInt32();
    mColorClearMask = stream.loadRGBACols();
}

bool VyrnBackground::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t colour = stream.loadRGBACols();
    VyrnObject3D* object = nullptr;
    if (!loader->resolve(stream.loadUInt32(), object)) {
        return false;
    }
    const uint8_t modeX = stream.loadUInt8();
    const uint8_t modeY = stream.loadUInt8();
    VyrnCrop crop;
    crop.x = stream.loadInt32();
    crop.y = stream.loadInt32();
    crop.width = stream.loadInt32();
    crop.height = stream.loadInt32();
    if (!loader->ok()) {
        return false;
    }
    // The modes arrive as raw bytes, so values other than 32 and 33 are refused before the cast to
    // the enum.
    const auto isMode = [](uint8_t mode) { return mode == kBorder || mode == kRepeat; };
    if (!isMode(modeX) || !isMode(modeY)) {
        return loader->fail(kErrBadBackgroundMode);
    }
    // setCrop takes unsigned sizes, where a width of -1 would arrive as 4294967295 and pass for a
    // huge crop.
    if (crop.width < 0) {
        return loader->fail(kErrBadBackgroundCropWidth);
    }
    if (crop.height < 0) {
        return loader->fail(kErrBadBackgroundCropHeight);
    }
    const bool depthClear = loader->readBoolean();
    bool colorClear = mColorClear;
    // A version 2 record has depth, stencil and mask values in place of the colour clear flag, so
    // mColorClear keeps its present value, which is true in a new background.
    if (loader->isVersion2()) {
        readClearSettings(*loader);
    } else {
        colorClear = loader->readBoolean();
    }
    if (!loader->ok()) {
        return false;
    }
    // The reference may lead to another kind of object, which fails. A null object passes and
    // means no image.
    auto* image = dynamic_cast<VyrnImage2D*>(object);
    if (object && !image) {
        return loader->fail(kErrBackgroundNotAnImage);
    }
    if (image && image->getFormat() != VyrnImageBase::kRGB &&
        image->getFormat() != VyrnImageBase::kRGBA) {
        return loader->fail(kErrBadBackgroundFormat);
    }
    mColor = colour;
    mDepthClear = depthClear;
    mColorClear = colorClear;
    setImage(image);
    setImageMode(static_cast<ImageMode>(modeX), static_cast<ImageMode>(modeY));
    setCrop(crop.x, crop.y, static_cast<uint32_t>(crop.width), static_cast<uint32_t>(crop.height));
    return true;
}
