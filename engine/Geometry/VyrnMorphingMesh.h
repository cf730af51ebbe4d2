#pragma once

#include "Geometry/VyrnMesh.h"

enum morpheEntity : int32_t {
    kMorphPositions = 0,
    kMorphColors = 1,
    kMorphNormals = 2,
    kMorphTexCoords = 3,
};

/// A mesh drawn as its vertex buffer plus the weighted differences of borrowed target buffers. A
/// target that is null, lacks an array or has it in another layout adds nothing to that array.
class VyrnMorphingMesh : public VyrnMesh {
public:
    VyrnMorphingMesh();
    ~VyrnMorphingMesh() override;

    /// All weights start at 0. Each form records kErrOutOfMemory when it fails.
    bool init(VyrnVertexBuffer* base, VyrnVertexBuffer* const* targets,
              VyrnIndexBuffer* const* indexBuffers, VyrnAppearanceBase* const* appearances,
              uint32_t submeshCount, uint32_t appearanceCount, uint32_t targetCount);
    bool init(VyrnVertexBuffer* base, VyrnVertexBuffer* const* targets, VyrnIndexBuffer* indices,
              VyrnAppearance* appearance, uint32_t targetCount);
    bool init(uint32_t targetCount);

    uint32_t getMorphTargetCount() const { return mTargets.size(); }
    VyrnVertexBuffer* getMorphTarget(uint32_t index) const {
        return index < mTargets.size() ? mTargets[index] : nullptr;
    }
    void setTargetWeight(VyrnVertexBuffer* target, float weight, uint32_t index);

    /// New weights take effect at the next updateVertexBuffer.
    void setWeights(const float* values, uint32_t count);
    /// The weights take the integers as they are, the float weights as 16.16 fixed point.
    void setWeights(const int32_t* values, uint32_t count);
    void getWeights(float* out, uint32_t count) const;
    const float* getWeights() const { return mWeights.data(); }
    const float* getFloatWeights() const { return mFloatWeights.data(); }

    /// Owned by the mesh; null when it had no vertex buffer to copy.
    VyrnVertexBuffer* getMorphedVertexBuffer() const { return mMorphed; }
    VyrnVertexBuffer* getDrawBuffer() override { return mMorphed; }
    void updateVertexBuffer() override;

    VyrnVertexArray* getBaseVertexArray(morpheEntity entity, uint32_t unit) const;
    VyrnVertexArray* getTargetVertexArray(morpheEntity entity, uint32_t target,
                                          uint32_t unit) const;
    const void* getTargetVerts(morpheEntity entity, uint32_t target) const;

    /// Whether each array is in no target, or in the base and in all targets alike.
    bool checkConstraints() const;

    /// Computes one entity, of texture unit 0. False when the base lacks it.
    bool doMorph(morpheEntity entity);
    /// Stores what doMorph computed last, without telling the array's observers.
    void setMorphResult(VyrnVertexArray* array) const;

    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t doGetReferences(VyrnObject3D** references) override;
    int32_t applyAnimation(int32_t worldTime) override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

private:
    bool initTargets(VyrnVertexBuffer* const* targets, uint32_t targetCount);
    bool makeMorphedBuffer();
    bool targetsMatch(morpheEntity entity, uint32_t unit) const;

    /// Reads the base as `Base`, and takes differences between values read as `Component`.
    template <typename Component, typename Base = Component>
    void doMorphLoop(morpheEntity entity, const VyrnVertexArray& base, const float* weights);

    void morphPositions();
    void morphArray(morpheEntity entity);
    void bindMorphedArray(morpheEntity entity, VyrnVertexArray* array, bool fresh);
    void morphDefaultColor();

    VyrnBuffer<VyrnVertexBuffer*> mTargets;
    VyrnBuffer<float> mWeights;
    VyrnBuffer<float> mFloatWeights;
    VyrnVertexBuffer* mMorphed = nullptr;
    VyrnBuffer<float> mAccumulation;
    uint32_t mAccumulatedVertices = 0;
    uint32_t mAccumulatedComponents = 0;
};
