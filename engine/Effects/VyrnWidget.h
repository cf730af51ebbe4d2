#pragma once

#include "Appearance/VyrnCompositingMode.h"
#include "Image/VyrnCrop.h"
#include "Scene/VyrnNode.h"

class VyrnImage2D;
class VyrnTexture2D;

/// A part of an image, which the widget does not own, drawn into a rectangle of the window whatever
/// the 3D transforms are.
class VyrnWidget : public VyrnNode {
public:
    using Blending = VyrnCompositingMode::Blending;

    /// In pixels from the bottom left; z is not used.
    struct Rectangle {
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    static constexpr int32_t kDefaultSide = 256;
    static constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

    VyrnWidget() = default;
    explicit VyrnWidget(VyrnImage2D* image) { init(image); }
    VyrnWidget(VyrnImage2D* image, const Rectangle& rectangle, const VyrnCrop& crop,
               Blending blending, uint32_t color) {
        init(image, rectangle, crop, blending, color);
    }
    ~VyrnWidget() override;

    /// The whole image at the origin. A null image is reported as an assertion and changes nothing.
    void init(VyrnImage2D* image);
    void init(VyrnImage2D* image, const Rectangle& rectangle, const VyrnCrop& crop,
              Blending blending, uint32_t color);
    /// Lets go of the image, so that the widget draws nothing.
    void removeImage();

    VyrnTexture2D* getTexture() const { return mTexture; }

    const Rectangle& getRectangle() const { return mRectangle; }
    void setRectangle(const Rectangle& rectangle) { mRectangle = rectangle; }
    void translate(int32_t dx, int32_t dy);

    const VyrnCrop& getCrop() const { return mCrop; }
    void setTextureCoord(int32_t x, int32_t y, int32_t width, int32_t height);
    /// The corners of the crop as a strip of four (s, t).
    const float* getFixTextureCoord();
    void calculateFixTextureCoord();

    Blending getBlending() const { return mBlending; }
    void setBlending(Blending blending) { mBlending = blending; }
    /// 0xAARRGGBB.
    uint32_t getColor() const { return mColor; }
    void setColor(uint32_t argb) { mColor = argb; }

    void draw(VyrnVisitor* visitor, const VyrnTransform*) override;
    bool isValid() const override { return mTexture != nullptr; }
    bool isTransparent() const override { return false; }
    bool isOpaque() const override { return false; }
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    bool hasTexture() const;

    VyrnTexture2D* mTexture = nullptr;
    Rectangle mRectangle = {0, 0, 0, kDefaultSide, kDefaultSide};
    VyrnCrop mCrop = {0, 0, kDefaultSide, kDefaultSide};
    float mTexCoords[4][2] = {};
    bool mTexCoordsValid = false;
    Blending mBlending = VyrnCompositingMode::kAlpha;
    uint32_t mColor = kOpaqueWhite;
};
