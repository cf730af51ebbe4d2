#include "Geometry/dorv_Billboard.h"

#include <algorithm>

#include "Core/VyrnLog.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnBoundingVolume.h"
#include "Geometry/dorv_ImageFit.h"
#include "Geometry/dorv_PickRay.h"
#include "Geometry/dorv_TextureUpload.h"
#include "Image/VyrnImage2D.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Errors.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"
#include "vexo_IxNode.h"
#include "vexo_TextUtils.h"

namespace {

/// Centred unless named otherwise.
template <typename Alignment>
Alignment readAlignment(const vexo_IxNode* node, const char* attribute, const char* first,
                        const char* last) {
    const vexo_String text = node->GetAttribute(attribute);
    if (text == first) {
        return static_cast<Alignment>(0);
    }
    return static_cast<Alignment>(text == last ? 2 : 1);
}

VyrnNode* findNode(VyrnWorld* world, int userId) {
    VyrnObject3D* object = world != nullptr ? world->find(userId) : nullptr;
    return object != nullptr ? object->getNodeObject() : nullptr;
}

/// A normalised device coordinate as a pixel of the viewport.
int32_t toPixel(float coordinate, int32_t origin, int32_t size) {
    return saturate((coordinate + 1.0) * 0.5 * size + origin + 0.5);
}

} // namespace

dorv_Billboard::dorv_Billboard(const dorv_Billboard& other)
    : dorv_IGeometryObject(other), dorv_DisplayStateObserver(other) {
    *this = other;
}

dorv_Billboard& dorv_Billboard::operator=(const dorv_Billboard& other) {
    if (this == &other) {
        return *this;
    }
    ReleaseResources();
    mId = other.mId;
    mWidthMode = other.mWidthMode;
    mHeightMode = other.mHeightMode;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mAnchorMeshId = other.mAnchorMeshId;
    mBranch = other.mBranch;
    mOffsetX = other.mOffsetX;
    mOffsetY = other.mOffsetY;
    mAlignX = other.mAlignX;
    mAlignY = other.mAlignY;
    mDepthOffset = other.mDepthOffset;
    mPickOffsetX = other.mPickOffsetX;
    mPickOffsetY = other.mPickOffsetY;
    mRenderAnchoredMesh = other.mRenderAnchoredMesh;
    mThresholdId = other.mThresholdId;
    mMinBlendThreshold = other.mMinBlendThreshold;
    mMaxBlendThreshold = other.mMaxBlendThreshold;
    return *this;
}

void dorv_Billboard::ReadSize(const vexo_IxNode* node, const char* attribute, int& size,
                              int& mode) {
    const vexo_String text = node->GetAttribute(attribute);
    mode = text == "wrap_content" ? kWrapContent : kFixed;
    size = mode == kFixed ? vexo_atoi(text.c_str()) : 0;
}

dorv_Result dorv_Billboard::Deserialize(vexo_IxNode* node) {
    dorv_Result result = dorv_OK;
    if (node->GetAttribute("id").empty()) {
        result = dorv_FailAttributeNotFound("id", "billboard", "Numeric");
    } else {
        mId = node->GetIntAttribute("id");
        ReadSize(node, "width", mWidth, mWidthMode);
        ReadSize(node, "height", mHeight, mHeightMode);
    }
    mAnchorMeshId = node->GetIntAttribute("anchor_mesh_id");
    mOffsetX = node->GetIntAttribute("offset_x_2d");
    mOffsetY = node->GetIntAttribute("offset_y_2d");
    mAlignX = readAlignment<BILLBOARD_ALIGNMENT_HORIZENTAL>(node, "align_x", "left", "right");
    mAlignY = readAlignment<BILLBOARD_ALIGNMENT_VERTICAL>(node, "align_y", "top", "bottom");
    mDepthOffset = node->GetFloatAttribute("offset_depth");
    mPickOffsetX = std::max(node->GetIntAttribute("pick_offset_x"), 0);
    mPickOffsetY = std::max(node->GetIntAttribute("pick_offset_y"), 0);
    mRenderAnchoredMesh = node->GetIntAttribute("render_anchored_mesh", 1) != 0;
    mThresholdId = node->GetIntAttribute("geometry_id_threshold");
    mMinBlendThreshold = node->GetFloatAttribute("min_blend_threshold", 0.0f);
    mMaxBlendThreshold = node->GetFloatAttribute("max_blend_threshold", 1.0f);
    return result;
}

void dorv_Billboard::Init() {
    const dorv_BranchScope branch(mBranch);
    ReleaseResources();
    mBillboard = new VyrnBillboard;
    if (mBillboard == nullptr) {
        return;
    }
    mBillboard->setUserID(static_cast<int32_t>(mId));
    mBillboard->set3DOffset(0.0f, 0.0f, 0.0f);
    mBillboard->setAlignment(mAlignX, mAlignY);
    mBillboard->set2DOffset(mOffsetX, mOffsetY);
    mBillboard->setPolygonOffset(mDepthOffset);
    Anchor();
    mBillboard->setRenderingEnable(true);
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    OnViewPortChanged(display->GetDisplayWidth(), display->GetDisplayHeight(),
                      display->GetViewPort());
}

void dorv_Billboard::Anchor() {
    VyrnWorld* world = mBranch.Get(dorv_DATA_WORLD_3D_ID);
    VyrnNode* node = findNode(world, mAnchorMeshId);
    if (node == nullptr) {
        return;
    }
    // The centre of the node's own bounding volume, or of its bounding sphere without one.
    VyrnBoundingVolume* volume = node->getLocalBoundingVolume();
    const float* center = volume != nullptr ? volume->getCenter() : node->getCenter();
    if (center != nullptr) {
        mBillboard->addVertex(center);
    }
    if (mThresholdId != 0) {
        mBillboard->setAlphaThresholdFunction(VyrnBillboard::kAlphaByCompareNode,
                                              findNode(world, mThresholdId));
        mBillboard->setCompareThresholds(mMinBlendThreshold, mMaxBlendThreshold);
    }
    node->AddBillboard(mBillboard, !mRenderAnchoredMesh);
}

VyrnCamera* dorv_Billboard::ActiveCamera() const {
    const VyrnWorld* world = mBranch.Get(dorv_DATA_WORLD_3D_ID);
    return world != nullptr ? world->getActiveCamera() : nullptr;
}

void dorv_Billboard::OnViewPortChanged(unsigned long /*displayWidth*/,
                                       unsigned long /*displayHeight*/, const vexo_Rect& viewport) {
    if (mBillboard == nullptr || viewport.width == 0 || viewport.height == 0 || !mBranch.IsOpen()) {
        return;
    }
    mBillboard->updateInitialPosition(ActiveCamera());
}

bool dorv_Billboard::UpdateScale(vexo_uint32 imageWidth, vexo_uint32 imageHeight) {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (mBillboard == nullptr ||
        !dorv_FitImage(mWidthMode == kWrapContent, mHeightMode == kWrapContent, imageWidth,
                       imageHeight, mWidth, mHeight, scaleX, scaleY)) {
        return false;
    }
    mBillboard->setScale(scaleX, scaleY);
    return true;
}

void dorv_Billboard::SetImage(VyrnImage2D* image) {
    if (image != nullptr && UpdateScale(image->getWidth(), image->getHeight())) {
        mBillboard->setImage2D(image);
    }
}

void dorv_Billboard::SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                              dorv_ImageFormat format) {
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        !UpdateScale(static_cast<vexo_uint32>(width), static_cast<vexo_uint32>(height))) {
        return;
    }
    dorv_ReplaceTexturePixels(mBillboard->getImage(), pixels, width, height, format);
}

void dorv_Billboard::SetVisible(bool visible) {
    if (mBillboard != nullptr) {
        mBillboard->setRenderingEnable(visible);
    }
}

bool dorv_Billboard::IsVisible() const {
    const VyrnNode* node = mBillboard != nullptr ? mBillboard->getNode() : nullptr;
    return node != nullptr && mBillboard->isRenderingEnabled() && node->isRenderingEnabled();
}

bool dorv_Billboard::Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) {
    if (mBillboard == nullptr || result == nullptr) {
        return false;
    }
    dorv_PickRay ray;
    if (!ray.Through(mBranch.Get(dorv_DATA_WORLD_3D_ID), x, y,
                     dorv_PickRay::kIdentityWithoutProjection)) {
        return false;
    }
    VyrnRayIntersection hit;
    if (!ray.Hit(mBillboard, hit)) {
        return false;
    }
    result->distance = hit.getDistance();
    result->u = 0.0f;
    result->v = 0.0f;
    VYRN_LOG_AT(__FILE__, "found Billboard !!,  d = %f", static_cast<double>(result->distance));
    return true;
}

bool dorv_Billboard::GetObjectBoundingBox2D(vexo_Rect* rect) {
    if (mBillboard == nullptr || rect == nullptr) {
        return false;
    }
    mBillboard->updateInitialPosition(ActiveCamera());
    const float* corners = mBillboard->getCorners();
    const vexo_Rect& viewport = dorv_DisplayState::Instance()->GetViewPort();
    const int32_t left = toPixel(corners[0], viewport.x, viewport.width);
    const int32_t bottom = toPixel(corners[1], viewport.y, viewport.height);
    const int32_t right = toPixel(corners[6], viewport.x, viewport.width);
    const int32_t top = toPixel(corners[7], viewport.y, viewport.height);
    rect->x = left;
    rect->y = bottom;
    rect->width = static_cast<int32_t>(std::max<int64_t>(int64_t{right} - left, 0));
    rect->height = static_cast<int32_t>(std::max<int64_t>(int64_t{top} - bottom, 0));
    return true;
}

void dorv_Billboard::ReleaseResources() {
    delete mBillboard;
    mBillboard = nullptr;
}
