#pragma once

#include <cstdint>

#include "Geometry/dorv_IGeometryObject.h"
#include "Player/dorv_DisplayStateObserver.h"

class VyrnSprite2D;

/// Shows content flat on the screen, behind the 3D scene in a negative layer and in front of it
/// otherwise. Its place and size are pixels from the display's top-left corner.
class dorv_Image2D : public dorv_IGeometryObject, public dorv_DisplayStateObserver {
public:
    dorv_Image2D() = default;
    /// The copy has no sprite until its `Init`.
    dorv_Image2D(const dorv_Image2D& other);
    dorv_Image2D& operator=(const dorv_Image2D& other);
    ~dorv_Image2D() override { ReleaseResources(); }

    /// Reads a "geometry" element of type "image2d". Without an "id" only "flip_vertical" counts.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// Makes the sprite anew.
    void Init() override;

    /// The size comes from the image in "wrap_content" mode.
    void SetImage(VyrnImage2D* image) override;
    void SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                  dorv_ImageFormat format) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    long GetId() const override { return mId; }
    void SetId(long id) { mId = id; }

    /// An image in front of the scene is nearer than any mesh, and a higher layer nearer than a
    /// lower one; one behind the scene lies 2000 away, less its layer.
    bool Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) override;
    /// From the top-left corner. False only for a null rectangle.
    bool GetObjectBoundingBox2D(vexo_Rect* rect) override;
    /// Deletes the sprite, which leaves the 2D overlay list.
    void ReleaseResources() override;
    void EnableYCrCbConvert(bool enable) override;
    void EnableFlipVertical(bool flip);

    void OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                           const vexo_Rect& viewport) override;
    /// Fits the sprite's scale to an image of this size; false when either size is unknown or there
    /// is no sprite.
    bool UpdateScale(vexo_uint32 imageWidth, vexo_uint32 imageHeight);
    void SetPosition2d(const vexo_Rectangle<long>& rect);

private:
    enum SizeMode : int { kFixed = 0, kFullScreen = 1, kWrapContent = 2 };

    static void ReadSize(const vexo_IxNode* node, const char* attribute, int& size, int& mode);
    /// The engine counts from the bottom-left corner.
    void Place();

    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    VyrnSprite2D* mSprite = nullptr;
    long mId = -1;
    int mWidthMode = kFixed;
    int mHeightMode = kFixed;
    /// Degrees.
    float mRotation = 0.0f;
    int8_t mLayer = -1;
    bool mFlip = false;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
};
