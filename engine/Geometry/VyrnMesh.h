#pragma once

#include "Scene/VyrnNode.h"

class VyrnAppearance;
class VyrnAppearanceBase;
class VyrnBoundingSphere;
class VyrnFragmentShader;
class VyrnIndexBuffer;
class VyrnRecordReader;
class VyrnShaderAppearance;
class VyrnShaderProgram;
class VyrnTriangleStripArray;
class VyrnVertexArray;
class VyrnVertexBuffer;
class VyrnVertexShader;

/// A node that draws: one vertex buffer and, per submesh, an index buffer and an appearance. All of
/// these are borrowed, and any may be missing. An index out of range reads as null, and setting one
/// changes nothing.
class VyrnMesh : public VyrnNode {
public:
    VyrnMesh();
    ~VyrnMesh() override;

    /// Makes empty submeshes and appearance slots; no submeshes change nothing. Each form records
    /// kErrOutOfMemory when it fails.
    bool init(uint32_t submeshCount, uint32_t appearanceSlots);
    /// Takes the geometry given, and frees the deformed positions made from the geometry before.
    bool init(VyrnVertexBuffer* vertices, VyrnIndexBuffer* const* indexBuffers,
              VyrnAppearanceBase* const* appearances, uint32_t submeshCount,
              uint32_t appearanceCount);
    bool init(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices, VyrnAppearance* appearance);
    /// Shares the other mesh's geometry and appearances, and the keeping of the objects handed to
    /// it: those go with the last of the meshes that share them. The other mesh changes nothing.
    bool referenceTo(VyrnMesh* other);

    VyrnVertexBuffer* getVertexBuffer() const { return mVertexBuffer; }
    void setVertexBuffer(VyrnVertexBuffer* vertices);
    /// What is drawn and picked, as of the last updateVertexBuffer.
    virtual VyrnVertexBuffer* getDrawBuffer() { return mVertexBuffer; }
    virtual void updateVertexBuffer() {}

    uint32_t getSubmeshCount() const { return mIndexBuffers.size(); }
    VyrnIndexBuffer* getIndexBuffer(uint32_t submesh) const {
        return submesh < mIndexBuffers.size() ? mIndexBuffers[submesh] : nullptr;
    }
    /// The index buffer as the strips that it is.
    VyrnTriangleStripArray* getStripArray(uint32_t submesh) const;
    void setIndexBuffer(uint32_t submesh, VyrnIndexBuffer* indices);

    uint32_t getAppearanceCount() const { return mAppearances.size(); }
    VyrnAppearanceBase* getAppearance(uint32_t slot) const {
        return slot < mAppearances.size() ? mAppearances[slot] : nullptr;
    }
    /// Every appearance ever set also joins the mesh's pool. Both return its index there when it is
    /// new, and the size of the pool otherwise.
    int32_t setAppearance(uint32_t slot, VyrnAppearanceBase* appearance);
    virtual int32_t setShaderAppearance(uint32_t slot, VyrnShaderAppearance* appearance);

    /// Pools the appearance without using it yet, and returns the last index of the pool. The mesh
    /// owns all four objects from now on, together with the meshes that share its appearances by
    /// `referenceTo` or as copies; any may be null.
    int32_t addNewShaderAppearance(VyrnShaderAppearance* appearance, VyrnShaderProgram* program,
                                   VyrnVertexShader* vertexShader,
                                   VyrnFragmentShader* fragmentShader);
    VyrnAppearanceBase* getAppearanceFromPool(int32_t index) const;
    void setActiveAppearance(uint32_t slot, int32_t poolIndex);

    /// A mesh with submeshes of both kinds is both opaque and transparent.
    virtual bool isSubMeshOpaque(uint32_t submesh) const;
    bool isOpaque() const override;
    bool isTransparent() const override;

    /// A batched mesh is drawn by its batch and draws nothing itself.
    virtual bool isBatched() { return mBatched; }
    void setBatched(bool batched) { mBatched = batched; }

    /// Set for meshes from the engine's own format, whose colour comes from their material.
    bool isOwnFormat() const { return mOwnFormat; }
    void setOwnFormat(bool ownFormat) { mOwnFormat = ownFormat; }

    /// Makes the buffer that deformers write to, with a copy of the positions, unless it exists.
    /// False without positions and when memory runs out.
    bool initDeformedVB();
    /// Owned by the mesh; null unless a deformer or a skeleton moves the vertices.
    VyrnVertexBuffer* getDeformedVertexBuffer() const { return mDeformedBuffer; }
    /// Brings the deformed buffer's float positions up to date and returns them, or null.
    const float* getDeformedFloatPositions();

    /// A deformer reports that vertices moved, and where each went.
    void markDynamicValuesDirty() { mDynamicValuesDirty = true; }
    void addDeformedPoint(const float* point);
    /// Fits the dynamic centre and radius to those points. False while there are none.
    bool setDynamicValues();
    const float* getDynamicCenter() const { return mDynamicCenter; }
    float getDynamicRadius() const { return mDynamicRadius; }

    /// The bounds of the vertex buffer, in the mesh's own space. Null only when memory ran out.
    virtual VyrnBoundingSphere* getMeshVolume() { return mMeshVolume; }
    /// Called by the vertex buffer when its positions have changed.
    void updatePositions();
    /// Without vertices the minimum stays huge and the maximum its negative.
    void calculateAABB(float (&min)[3], float (&max)[3]) const;
    void getCenter(float (&center)[3]) const override;
    const float* getCenter() const override;
    void updateWorldBoundingVolume() override;

    /// Tests against the render state's frustum, false for outside. `world` is the mesh's world
    /// matrix, row by row. The first looks at the bounding sphere, the second also at the box.
    bool radiusCulling(const float* world, bool testNear, bool testFar);
    bool inFrustum(const float* world, bool testNear, bool testFar);
    /// Records one bit for each plane that the bounding sphere reaches or lies behind.
    bool intersectFrustum(const float* world);
    uint32_t getFrustumPlaneMask() const { return mFrustumPlaneMask; }
    bool isFrustumMaskValid() const { return mFrustumMaskValid; }

    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    VyrnMesh* getMeshObject() override { return this; }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    /// The vertex buffer always takes one entry, which may be null.
    int32_t doGetReferences(VyrnObject3D** references) override;
    int32_t applyAnimation(int32_t worldTime) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

protected:
    /// Makes the deformed buffer a copy of the whole vertex buffer, unless it exists.
    void copyDeformedVertexBuffer();

private:
    /// An object handed to the mesh, with the number of meshes that keep it.
    struct HandedObject : VyrnAllocated {
        explicit HandedObject(VyrnObject3D* handed) : object(handed) {}
        VyrnObject3D* object;
        uint32_t holders = 1;
    };

    /// Frees the deformed buffer and its positions, if any.
    void dropDeformedBuffer();
    bool allocateSlots(uint32_t submeshCount, uint32_t appearanceSlots);
    bool keep(VyrnObject3D* object);
    static void release(HandedObject* handed);
    void placeAppearance(uint32_t slot, VyrnAppearanceBase* appearance);
    void resetDynamicValues();
    bool readSubmeshes(VyrnRecordReader& reader, uint32_t count, bool stripsRequired);

    VyrnVertexBuffer* mVertexBuffer = nullptr;
    VyrnBuffer<VyrnIndexBuffer*> mIndexBuffers;
    VyrnBuffer<VyrnAppearanceBase*> mAppearances;
    VyrnStl_Vector<VyrnAppearanceBase*> mAppearancePool;
    VyrnStl_Vector<HandedObject*> mHandedObjects;
    VyrnBoundingSphere* mMeshVolume = nullptr;
    VyrnVertexBuffer* mDeformedBuffer = nullptr;
    VyrnVertexArray* mDeformedPositions = nullptr;
    float mDynamicCenter[3] = {};
    float mDynamicRadius = 0;
    float mDynamicMin[3] = {};
    float mDynamicMax[3] = {};
    bool mDynamicValuesDirty = false;
    bool mStatic = true;
    uint32_t mFrustumPlaneMask = 0;
    bool mFrustumMaskValid = false;
    bool mOwnFormat = false;
    bool mBatched = false;
};
