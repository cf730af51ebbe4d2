#pragma once

#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Image/VyrnTexture2D.h"
#include "Scene/VyrnNode.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderUniforms.h"

class VyrnCamera;

/// Where on the rectangle the anchor lies. Any other value centres it.
enum BILLBOARD_ALIGNMENT_HORIZENTAL : int32_t {
    kBillboardLeft = 0,
    kBillboardCenter = 1,
    kBillboardRight = 2,
};

enum BILLBOARD_ALIGNMENT_VERTICAL : int32_t {
    kBillboardTop = 0,
    kBillboardMiddle = 1,
    kBillboardBottom = 2,
};

/// An image, which the billboard does not own, shown flat and at its own size in pixels wherever a
/// point of another node lands on the screen. It starts with its rendering switched off.
class VyrnBillboard : public VyrnNode {
public:
    enum AlphaMode : uint32_t {
        kAlphaOfImage = 0,
        kAlphaByDepth = 1,       ///< Fades out between the depth boundaries.
        kAlphaByCompareNode = 2, ///< Fades out behind the compare node, and ignores depth.
    };

    VyrnBillboard();
    explicit VyrnBillboard(VyrnImage2D* image);
    ~VyrnBillboard() override;

    VyrnImage2D* getImage() const { return mTexture.getImage(); }
    VyrnTexture2D* getTexture() { return &mTexture; }
    void setImage2D(VyrnImage2D* image);

    /// The node that the billboard follows, or null. VyrnNode::AddBillboard sets it.
    VyrnNode* getNode() const { return mNode; }
    void setNode(VyrnNode* node) { mNode = node; }

    /// The anchor is the average of these points of the node's space, plus the 3D offset. Adding a
    /// point twice lists it once; false means that memory ran out.
    bool addVertex(float x, float y, float z);
    bool addVertex(const float* xyz) { return addVertex(xyz[0], xyz[1], xyz[2]); }
    void removeVertex(float x, float y, float z);
    void removeVertex(const float* xyz) { removeVertex(xyz[0], xyz[1], xyz[2]); }
    void set3DOffset(float x, float y, float z);

    /// In pixels, to the right and upwards.
    void set2DOffset(int32_t x, int32_t y);
    /// In window depth, which runs from 0 to 1.
    void setPolygonOffset(float offset) { mPolygonOffset = offset; }
    /// Multiplies the size of the image.
    void setScale(float scaleX, float scaleY);
    void setAlignment(BILLBOARD_ALIGNMENT_HORIZENTAL horizontal,
                      BILLBOARD_ALIGNMENT_VERTICAL vertical);

    /// `compareNode` counts only for kAlphaByCompareNode, and only when it is not null.
    void setAlphaThresholdFunction(uint32_t mode, VyrnNode* compareNode);
    /// In normalised device depth: opaque up to the first, invisible from the second.
    void setDepthBounderies(float nearDepth, float farDepth);
    /// The node must outlive its use here.
    /// Null also once the node is deleted.
    VyrnNode* getCompareNode() const { return mCompareNode.get(); }
    void setCompareNode(VyrnNode* node) { mCompareNode.set(node); }
    /// By how much the anchor is nearer to the camera than the rim of the compare node's sphere:
    /// invisible up to the first, opaque from the second.
    void setCompareThresholds(float nearThreshold, float farThreshold);

    /// Places and fades the rectangle for this frame, from the elements of the node's world matrix.
    void updatePosition(const float* world);
    /// Places the rectangle for a camera outside a frame, whether it can be seen or not.
    void updateInitialPosition(VyrnCamera* camera);

    /// As last placed, in normalised device coordinates: (x, y) of the left bottom, left top, right
    /// bottom and right top corner, and their depth.
    const float* getCorners() const { return mCorners; }
    float getDepth() const { return mDepth; }
    /// What the last updatePosition was given.
    const VyrnTransform& getPositionMatrix() const { return mWorld; }

    /// Draws the rectangle once after each update that placed it on the screen.
    void draw(VyrnVisitor* visitor, const VyrnTransform*) override;
    bool isTransparent() const override;
    bool isOpaque() const override;
    /// Copies the node's values only.
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }

    /// Its layer places the billboard in the rendering order.
    const VyrnShaderAppearance& getShaderAppearance() const { return mAppearance; }

private:
    struct Range {
        float nearEnd;
        float farEnd;
    };

    /// Where the rectangle lands, in normalised device coordinates.
    struct Placement {
        float corners[8];
        double depth;
    };

    void init();
    void initAppearance();
    void clean();
    void calcCenterPosition();
    float calcLinearAlpha(float depth) const;
    float calcCenterAlpha(const VyrnTransform& world) const;
    /// Projects the centre through `view`, false when the viewport is empty. Records
    /// kErrUndefinedProjection, and goes on without a projection, for a camera that has none.
    bool place(const VyrnCamera* camera, const VyrnTransform& view, const VyrnTransform& world,
               Placement& placement) const;
    static bool isOnScreen(const Placement& placement);
    void storePlacement(const Placement& placement);

    VyrnStl_Vector<Point3D<float>> mAnchorPoints;
    Point3D<float> mAnchor;
    bool mAnchorStale = true;
    float mOffsetX = 0;
    float mOffsetY = 0;
    float mPolygonOffset = 0;
    Point3D<float> mOffset3D;
    float mScaleX = 1;
    float mScaleY = 1;
    int32_t mImageWidth = 0;
    int32_t mImageHeight = 0;
    BILLBOARD_ALIGNMENT_HORIZENTAL mHorizontal = kBillboardCenter;
    BILLBOARD_ALIGNMENT_VERTICAL mVertical = kBillboardMiddle;
    uint32_t mAlphaMode = kAlphaOfImage;
    Range mDepthBoundaries = {-1, 1};
    VyrnNodeLink mCompareNode;
    Range mCompareThresholds = {0, 0};
    VyrnNode* mNode = nullptr;
    VyrnTransform mWorld;
    float mCorners[8] = {};
    float mDepth = 0;
    bool mShown = false;
    bool mUpdated = true;

    VyrnTexture2D mTexture;
    VyrnVertexArray mPositions;
    VyrnVertexArray mTexCoords;
    VyrnVertexBuffer mVertices;
    VyrnTriangleStripArray mStrip;
    VyrnPolygonMode mPolygonMode;
    VyrnCompositingMode mCompositingMode;
    VyrnShaderUniforms mUniforms;
    VyrnShaderAppearance mAppearance;
    int32_t mDepthUniform = -1;
    int32_t mAlphaUniform = -1;
};
