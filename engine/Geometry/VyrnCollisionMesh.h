#pragma once

#include "Scene/VyrnNode.h"

class VyrnBoundingSphere;
class VyrnIndexBuffer;
class VyrnVertexBuffer;

/// Collision geometry with 16-bit positions. It is never filed for drawing, but shows as a wire
/// frame when drawn explicitly. Both buffers are borrowed and may be null.
class VyrnCollisionMesh : public VyrnNode {
public:
    VyrnCollisionMesh() : VyrnCollisionMesh(nullptr, nullptr) {}
    VyrnCollisionMesh(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices);

    void init() { mIndexBuffer = nullptr; }

    VyrnVertexBuffer* getVertexBuffer() const { return mVertexBuffer; }
    void setVertexBuffer(VyrnVertexBuffer* vertices) { mVertexBuffer = vertices; }
    VyrnIndexBuffer* getIndexBuffer() const { return mIndexBuffer; }
    void setIndexBuffer(VyrnIndexBuffer* indices) { mIndexBuffer = indices; }
    uint32_t getPlaneSize() const { return mPlaneSize; }
    void setPlaneSize(uint32_t size) { mPlaneSize = size; }
    bool getDoBoxTest() const { return mDoBoxTest; }
    void setDoBoxTest(bool test) { mDoBoxTest = test; }

    /// Applies the position scale but not the bias. Positions of another type count as none.
    void calcBoundingBox();
    const float* getHalfExtents() const { return mHalfExtents; }
    /// The minimum and maximum of x, then of y, then of z.
    const float* getBox() const { return mBox; }

    virtual void updateVertexBuffer() {}
    virtual VyrnBoundingSphere* getMeshVolume() { return nullptr; }
    virtual bool isRenderable() { return true; }

    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    bool isTransparent() const override { return false; }
    bool isOpaque() const override { return false; }

    bool loadMy(VyrnMyLoader* loader) override;
    /// Shares the buffers and copies nothing else.
    VyrnObject3D* createDuplicate() override;
    int32_t applyAnimation(int32_t) override { return 0; }
    int32_t doGetReferences(VyrnObject3D**) override { return 0; }

private:
    float mHalfExtents[3] = {};
    uint32_t mPlaneSize = 0;
    bool mDoBoxTest = true;
    float mBox[6] = {};
    VyrnIndexBuffer* mIndexBuffer = nullptr;
    VyrnVertexBuffer* mVertexBuffer = nullptr;
};
