#pragma once

#include "Player/dorv_ISerializable.h"

class VyrnImage2D;

struct dorv_PickResult {
    /// Of several hits, the smallest is in front.
    float distance = 0.0f;
    /// Where a mesh was hit, in the coordinates of its first texture; 0 for other objects.
    float u = 0.0f;
    float v = 0.0f;
};

/// Something in a scene that shows the images of faces and that gestures can hit. The scene's
/// memory unit must be current whenever it is initialised, given an image or released.
class dorv_IGeometryObject : public dorv_ISerializable {
public:
    /// The scene's branch must be current and its world registered.
    virtual void Init() = 0;

    /// Borrows the image, which must live as long as the object may be drawn with it. Null is
    /// ignored.
    virtual void SetImage(VyrnImage2D* image) = 0;
    /// Uploads pixels over the image that is shown, if that has exactly this size and format.
    virtual void SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                          dorv_ImageFormat format) = 0;

    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual long GetId() const = 0;

    /// Whether a point, in pixels from the display's top-left corner, hits the object. A miss
    /// leaves the result alone.
    virtual bool Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) = 0;
    /// In pixels from the display's bottom-left corner; an "image2d" counts from the top-left.
    virtual bool GetObjectBoundingBox2D(vexo_Rect* rect) = 0;

    /// Undoes what was done to the model, which must still exist.
    virtual void ReleaseResources() = 0;
    /// Says whether the images to come hold YCrCb pixels.
    virtual void EnableYCrCbConvert(bool enable) = 0;
};
