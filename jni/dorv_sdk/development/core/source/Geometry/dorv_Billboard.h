#pragma once

#include "Effects/VyrnBillboard.h"
#include "Geometry/dorv_IGeometryObject.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_DisplayStateObserver.h"

/// Shows content as a flat image that follows the centre of a mesh of the model, and fades out
/// behind another object of it, such as a label on a city of a globe.
class dorv_Billboard : public dorv_IGeometryObject, public dorv_DisplayStateObserver {
public:
    dorv_Billboard() = default;
    /// The copy has no engine billboard until its `Init`.
    dorv_Billboard(const dorv_Billboard& other);
    dorv_Billboard& operator=(const dorv_Billboard& other);
    ~dorv_Billboard() override { ReleaseResources(); }

    /// Reads a "geometry" element of type "billboard". Without an "id" the size is not read.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// Builds the engine billboard anew and anchors it; the scene's world must be registered.
    void Init() override;

    void SetImage(VyrnImage2D* image) override;
    void SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                  dorv_ImageFormat format) override;
    void SetVisible(bool visible) override;
    /// False while it is anchored to no node.
    bool IsVisible() const override;
    long GetId() const override { return mId; }

    bool Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) override;
    /// In pixels from the display's bottom-left corner; false without an engine billboard.
    bool GetObjectBoundingBox2D(vexo_Rect* rect) override;
    /// Deletes the engine billboard, which leaves its node.
    void ReleaseResources() override;
    /// Billboards show RGB images only.
    void EnableYCrCbConvert(bool /*enable*/) override {}

    void OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                           const vexo_Rect& viewport) override;
    bool UpdateScale(vexo_uint32 imageWidth, vexo_uint32 imageHeight);

private:
    enum SizeMode : int { kFixed = 0, kWrapContent = 1 };

    static void ReadSize(const vexo_IxNode* node, const char* attribute, int& size, int& mode);
    VyrnCamera* ActiveCamera() const;
    void Anchor();

    VyrnBillboard* mBillboard = nullptr;
    long mId = -1;
    int mWidthMode = kFixed;
    int mHeightMode = kFixed;
    int mWidth = 0;
    int mHeight = 0;
    int mAnchorMeshId = -1;
    dorv_Branch mBranch;
    int mOffsetX = 0;
    int mOffsetY = 0;
    BILLBOARD_ALIGNMENT_HORIZENTAL mAlignX = kBillboardLeft;
    BILLBOARD_ALIGNMENT_VERTICAL mAlignY = kBillboardTop;
    float mDepthOffset = 0.0f;
    /// Read and kept; they change neither drawing nor picking.
    int mPickOffsetX = 0;
    int mPickOffsetY = 0;
    bool mRenderAnchoredMesh = true;
    int mThresholdId = 0;
    float mMinBlendThreshold = 0.0f;
    float mMaxBlendThreshold = 1.0f;
};
