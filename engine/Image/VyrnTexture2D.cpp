/*
 * Joins an image to the wrapping, blending and combiner state of a texture unit. Setting an image
 * leads to the texture loader or the active visitor, depending on what the image already has. The
 * two loaders read fields in stream order and hold the image, colour, blending and wrapping in
 * locals until their checks are done. Image and combiner are plain pointers that duplicates share.
 */
#include "Image/VyrnTexture2D.h"

#include "Animation/VyrnAnimatedProperty.h"
#include "Core/VyrnLog.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnActiveVisitor.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTextureCombiner.h"
#include "Image/VyrnTextureLoader.h"
#include "Math/VyrnUtil.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr const char* kSource = "VyrnTexture2D";

bool isWrapping(int32_t wrapping) {
    return wrapping == VyrnTexture2D::kWrapClamp || wrapping == VyrnTexture2D::kWrapRepeat;
}

bool isBlending(int32_t blending) {
    return blending >= VyrnTexture2D::kFuncAdd && blending <= VyrnTexture2D::kFuncReplace;
}

/// Whether the M3G renderer could take the image as a texture.
bool fitsTexture(const VyrnImage2D& image) {
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    // Without a graphics object both limits are 0, so no image fits. With limits of 1024, a 64 x
    // 32 image fits, and a 60 x 64 one does not because of its sides.
    const int32_t maxWidth = graphics ? graphics->getProperty(kPropMaxViewportWidth) : 0;
    const int32_t maxHeight = graphics ? graphics->getProperty(kPropMaxViewportHeight) : 0;
    return image.getWidth() > 0 && image.getHeight() > 0 && image.hasPowerOfTwoSides() &&
           image.getWidth() <= maxWidth && image.getHeight() <= maxHeight;
}

} // namespace

// An image without a texture record goes to the loader, which makes the record and uploads through
// the visitor. One that has a record but a negative texture number is sent straight to the
// visitor. One that has both is only stored, and setting the same pointer again does nothing.
void VyrnTexture2D::setImage(VyrnImage2D* image) {
    if (image == mImage) {
        return;
    }
    mImage = image;
    if (!image) {
        return;
    }
    VyrnVisitor* visitor = vyrnActiveVisitor();
    if (!image->getTexData()) {
        if (VyrnTextureLoader* loader = VyrnTextureLoader::Instance()) {
            loader->LoadTexture(image, 0, nullptr);
        }
        if (visitor) {
            image->setRendererKind(visitor->getGfxImpl());
        }
    } else if (image->getTextureNumber() < 0 && visitor) {
        visitor->setImage2D(image);
    }
}

int32_t VyrnTexture2D::getTextureNumber() const {
    return mImage ? mImage->getTextureNumber() : TextureData::kNoTexture;
}

void VyrnTexture2D::replaceSubImage(VyrnImage2D* image, int32_t x, int32_t y) {
    if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
        visitor->replaceTextureSubImage(this, image, x, y);
    }
}

void VyrnTexture2D::applyDifferedTexture() {
    if (!isDeferred()) {
        return;
    }
    // The request is cleared whether or not a visitor is active, so it has to be made again for
    // another upload.
    setDifferedTexture(false);
    if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
        visitor->setTexture2D(this, nullptr);
    }
}

void VyrnTexture2D::setWrapping(int32_t wrapS, int32_t wrapT) {
    if (isWrapping(wrapS)) {
        mWrapS = static_cast<Wrapping>(wrapS);
    }
    if (isWrapping(wrapT)) {
        mWrapT = static_cast<Wrapping>(wrapT);
    }
}

void VyrnTexture2D::updateProperty(int32_t property, const float* values, int32_t count,
                                   bool flag) {
    if (property == kAnimColor && count >= 1) {
        mBlendColor = VyrnUtil::getIntColor(values, count);
        return;
    }
    VyrnTexture::updateProperty(property, values, count, flag);
}

// The image and combiner pointers are copied, not their objects, so the duplicate uses the same
// texture record and makes no new upload.
VyrnObject3D* VyrnTexture2D::createDuplicate() {
    auto* texture = new VyrnTexture2D;
    if (!texture) {
        return nullptr;
    }
    texture->copy(this);
    texture->mBlendColor = mBlendColor;
    texture->mBlending = mBlending;
    texture->mImage = mImage;
    texture->mWrapS = mWrapS;
    texture->mWrapT = mWrapT;
    texture->copyFiltering(*this);
    texture->mCombiner = mCombiner;
    return texture;
}

VyrnObject3D* VyrnTexture2D::doFind(int32_t userID) {
    VyrnObject3D* found = VyrnTexture::doFind(userID);
    return found ? found : findIn(mImage, userID);
}

void VyrnTexture2D::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnTexture::doFindAll(type, found);
    findAllIn(mImage, type, found);
}

int32_t VyrnTexture2D::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnTexture::doGetReferences(references);
    // The base class's references come first, and its count is passed on so that the image is
    // listed after them.
    listReference(mImage, references, count);
    return count;
}

bool VyrnTexture2D::loadMy(VyrnMyLoader* loader) {
    if (!VyrnTexture::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    VyrnImage2D* image = nullptr;
    if (!loader->readOptional(image)) {
        return false;
    }
    const uint32_t blendColor = stream.loadUInt32();
    const int32_t blending = stream.loadInt32();
    const int32_t wrapS = stream.loadInt32();
    const int32_t wrapT = stream.loadInt32();
    // A version 2 record had its filters read by VyrnTexture::loadMy. Reading them again would
    // move the stream past the end of this record's fields.
    if (!loader->isVersion2()) {
        readFilterWords(*loader);
    }
    if (!loader->ok()) {
        return false;
    }
    // By now the stream stands after the fields, so the next record can be read. Colour, blending
    // and wrapping keep their earlier values, but filters already read stay in force.
    if (!image) {
        VYRN_LOG_AT(kSource, "VyrnTexture2D::loadMy texImage is NULL");
        return true;
    }
    // As the blending, the wrapping is stored as it stands; the renderer repeats for an unknown
    // code.
    mWrapS = static_cast<Wrapping>(wrapS);
    mWrapT = static_cast<Wrapping>(wrapT);
    mBlendColor = blendColor;
    mBlending = static_cast<Blending>(blending);
    setImage(image);
    // The visitor must receive the texture before cleanImage runs, while the image still has what
    // the upload needs. Images that are not from a file are left alone.
    if (loader->dropsPixels() && image->isFromFile()) {
        if (VyrnVisitor* visitor = vyrnActiveVisitor()) {
            visitor->setTexture2D(this, nullptr);
        }
        image->cleanImage();
    }
    return true;
}

bool VyrnTexture2D::load(VyrnLoader* loader) {
    if (!VyrnTexture::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    VyrnImage2D* image = nullptr;
    if (!loader->readRequired(image)) {
        return false;
    }
    // The colour is stored differently in the two versions, so the read must match the version or
    // the fields after it would be misread.
    const uint32_t blendColor = loader->isVersion2() ? stream.loadRGBACols() & VyrnUtil::kRgbMask
                                                     : stream.loadRGBCols().packed();
    const uint8_t blending = stream.loadUInt8();
    const uint8_t wrapS = stream.loadUInt8();
    const uint8_t wrapT = stream.loadUInt8();
    VyrnTextureCombiner* combiner = nullptr;
    // At this point version 2 has a combiner reference and other versions have the two filter
    // bytes. Version 2 filters were already taken by the base class.
    if (loader->isVersion2() ? !loader->readOptional(combiner)
                             : !readFilterBytes(*loader, kErrBadTexture2DFilter)) {
        return false;
    }
    if (!loader->ok()) {
        return false;
    }
    // The checks come before setImage so that a refused record neither enters its image in the
    // texture cache nor uploads it.
    if (!fitsTexture(*image)) {
        return loader->fail(kErrMalformedData);
    }
    if (!isBlending(blending)) {
        return loader->fail(kErrBadTextureBlending);
    }
    if (!isWrapping(wrapS) || !isWrapping(wrapT)) {
        return loader->fail(kErrBadTextureWrapping);
    }
    setImage(image);
    mBlendColor = blendColor;
    mBlending = static_cast<Blending>(blending);
    mWrapS = static_cast<Wrapping>(wrapS);
    mWrapT = static_cast<Wrapping>(wrapT);
    mCombiner = combiner;
    return true;
}
