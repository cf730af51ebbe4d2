#pragma once

#include "Image/VyrnCrop.h"
#include "Scene/VyrnObject3D.h"

class VyrnImage2D;
class VyrnRecordReader;
class VyrnTexture2D;
class VyrnVisitor;

/// How a frame is cleared, and the image, if any, that lies behind the world.
class VyrnBackground : public VyrnObject3D {
public:
    enum ImageMode : int32_t { kBorder = 32, kRepeat = 33 };

    struct FloatCrop {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    VyrnBackground() { setType(Object3DType::kBackground, "BACKGROUND"); }
    ~VyrnBackground() override;

    void draw(VyrnVisitor* visitor);

    /// 0xAARRGGBB.
    uint32_t getColor() const { return mColor; }
    void setColor(uint32_t argb) { mColor = argb; }

    bool isColorClearEnabled() const { return mColorClear; }
    void setColorClearEnable(bool enable) { mColorClear = enable; }
    bool isDepthClearEnabled() const { return mDepthClear; }
    void setDepthClearEnable(bool enable) { mDepthClear = enable; }

    uint32_t getColorClearMask() const { return mColorClearMask; }
    void setColorClearMask(uint32_t mask) { mColorClearMask = mask; }
    float getDepth() const { return mDepth; }
    void setDepth(float depth) { mDepth = depth; }
    int32_t getStencil() const { return mStencil; }
    void setStencil(int32_t stencil) { mStencil = stencil; }
    uint32_t getStencilClearMask() const { return mStencilClearMask; }
    void setStencilClearMask(uint32_t mask) { mStencilClearMask = mask; }

    /// The image is not owned. Setting one, or null, resets the crop to the whole of it.
    VyrnImage2D* getImage() const { return mImage; }
    void setImage(VyrnImage2D* image);
    /// What the renderer draws: the image, or its scaled copy if its sides are not powers of two.
    VyrnImage2D* getDrawnImage() const { return mPotImage ? mPotImage : mImage; }

    ImageMode getImageModeX() const { return mImageModeX; }
    ImageMode getImageModeY() const { return mImageModeY; }
    void setImageMode(ImageMode modeX, ImageMode modeY) {
        mImageModeX = modeX;
        mImageModeY = modeY;
    }

    /// In pixels of the image.
    void setCrop(int32_t x, int32_t y, uint32_t width, uint32_t height);
    const VyrnCrop& getRequestedCrop() const { return mRequestedCrop; }
    /// The crop in pixels of the drawn image, its origin wrapped along the axes that repeat.
    const VyrnCrop& getCrop() const { return mCrop; }
    const FloatCrop& getFloatCrop() const { return mFloatCrop; }

    /// The size of the drawn image over that of the image.
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }

    /// The background's own GL texture, or -1, and whether the drawn image is in it. A name made
    /// in a context since lost reads as -1, so that the renderer makes one anew; it is never
    /// deleted, since the new context may have given it to another object.
    int32_t getTextureNumber() const;
    /// The name belongs to the graphics context's current generation.
    void setTextureNumber(int32_t number);
    bool isUploaded() const { return mUploaded; }
    void setUploaded(bool uploaded) { mUploaded = uploaded; }

    bool isDirty() const { return false; }
    void clean() {}

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    /// The duplicate shares the image but has a GL texture of its own, and the default clear values
    /// and masks.
    VyrnObject3D* createDuplicate() override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    void makePotImage();
    void releaseGLTexture();
    void animateCrop(const float* values, int32_t count);
    void readClearSettings(VyrnRecordReader& reader);

    uint32_t mColor = 0;
    VyrnCrop mRequestedCrop;
    VyrnCrop mCrop;
    FloatCrop mFloatCrop;
    VyrnImage2D* mImage = nullptr;
    VyrnImage2D* mPotImage = nullptr;
    VyrnTexture2D* mTexture = nullptr;
    ImageMode mImageModeX = kBorder;
    ImageMode mImageModeY = kBorder;
    bool mColorClear = true;
    bool mDepthClear = true;
    int32_t mTextureNumber = -1;
    uint32_t mTextureGeneration = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    int32_t mStencil = 0;
    uint32_t mStencilClearMask = 0xFFFFFFFF;
    float mDepth = 1;
    uint32_t mColorClearMask = 0xFFFFFFFF;
    bool mUploaded = false;
};
