#pragma once

#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Scene/VyrnNodeUser.h"

class VyrnGroup;
class VyrnShaderUniforms;

/// A mesh whose vertices follow the bones of a skeleton. Shaders skin it from the bone palette;
/// without a programmable pipeline it is skinned here, into its deformed vertex buffer.
///
/// The skeleton and the bones are borrowed, also by a duplicate, whose skeleton is a new tree. The
/// mesh is its skeleton's parent, and either may be destroyed first; so may a bone, which then
/// moves nothing.
class VyrnSkinnedMesh : public VyrnMesh, public VyrnNodeUser {
public:
    static constexpr uint32_t kInfluenceSets = VyrnVertexBuffer::kBoneSlots;

    VyrnSkinnedMesh();
    VyrnSkinnedMesh(int32_t unused, uint32_t submeshCount, VyrnGroup* skeleton);
    ~VyrnSkinnedMesh() override;

    /// Records kErrNoSkeleton, or kErrSkeletonTaken for a world or a group with a parent.
    bool init(uint32_t submeshCount, uint32_t appearanceSlots, VyrnGroup* skeleton);
    using VyrnMesh::init;

    VyrnGroup* getSkeleton() const { return mSkeleton; }
    void clearSkeleton() { mSkeleton = nullptr; }

    /// The bones' present pose becomes their bind pose. False when memory runs out.
    bool setBones(VyrnNode* const* bones, uint32_t count);
    /// Entries may be null.
    VyrnNode* const* getBones() const { return mBones.data(); }
    uint32_t getBoneCount() const { return mBones.size(); }
    /// False for a node that is no bone, and for a pose that has no inverse.
    bool setBindPose(VyrnNode* bone, const VyrnTransform* pose);
    VyrnTransform* getBindPose(uint32_t bone) const;
    /// Part of the interface, but without effect.
    void finalizeBindPose() {}
    void getBoneTransform(VyrnNode*, VyrnTransform*) {}

    /// One matrix per bone, row by row; null without bones.
    const float* getBonePalette() const { return mPalette.data(); }

    /// Also hands the arrays to the vertex buffer, which normalises all sets after the `last`.
    /// False when they do not suit it. The arrays that an M3G record makes for the first set
    /// belong to the vertex buffer, which the mesh's duplicates share.
    bool setBoneInfluences(VyrnVertexArray* indices, VyrnVertexArray* weights, uint32_t set,
                           bool last);
    VyrnVertexArray* getVerticesBoneWeights(uint32_t set) const;
    VyrnVertexArray* getVerticesBoneIndices(uint32_t set) const;

    /// Prepares the buffers for skinning; what needs them calls it.
    bool finalize();
    void convertVertsToFixed();
    void update_skin();
    void deformBones();
    void deformVertices();

    /// Set when a bone that this mesh observes has moved, until the next deformVertices.
    bool isDeformationPending() const { return mDeformationPending; }
    void markDeformationPending() { mDeformationPending = true; }

    /// Declare what a skinning shader reads. The caller owns the uniform set that is added to
    /// `target` and returned; it is null when memory runs out.
    static void addSkinned4Attributes(VyrnVertexBuffer* vertices);
    VyrnShaderUniforms* addSkinnedUniforms(VyrnShaderAppearance* target, VyrnAppearance* source);

    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    void preRender(bool visible, const VyrnTransform* transform, float alpha) override;
    void updateWorldTransform() override;
    void updateDuplicateReferences() override;
    void clearDuplicateReferences() override;

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;
    void copy(VyrnObject3D* source) override;
    VyrnObject3D* doFind(int32_t userID) override;
    void doFindAll(Object3DType type, VyrnObjectList& found) override;
    int32_t applyAnimation(int32_t worldTime) override;
    void forgetNode(const VyrnNode* node) override;

private:
    struct BindPose;

    void takeSkeleton(VyrnGroup* skeleton);
    bool allocateBones(uint32_t count);
    /// Lists the mesh with the bone, or leaves the place empty when memory runs out.
    bool placeBone(uint32_t place, VyrnNode* bone);
    void leaveBones();
    bool setBindPoseAt(uint32_t bone, const VyrnTransform& pose);
    VyrnNode* findCounterpart(VyrnNode* bone) const;
    void skinPoint(uint32_t vertex, const float* point, float* out) const;

    bool readSkeleton(VyrnRecordReader& reader, bool required);
    bool readInfluenceSets(VyrnRecordReader& reader);
    bool readBones(VyrnRecordReader& reader);
    bool readTransformReferences(VyrnRecordReader& reader);
    void bindBoneAttributes();
    void bindBoneUniforms();

    VyrnGroup* mSkeleton = nullptr;
    uint32_t mVertexCount = 0;
    VyrnBuffer<VyrnNode*> mBones;
    BindPose* mBindPoses = nullptr;
    VyrnBuffer<float> mPalette;
    bool mDeformationPending = false;
    bool mValid = false;
    bool mFinalized = false;
    /// The influence arrays of the first set were made by the M3G record and not yet given to the
    /// vertex buffer; they go with the mesh.
    bool mOwnsFirstSet = false;
    VyrnVertexArray* mBoneWeights[kInfluenceSets] = {};
    VyrnVertexArray* mBoneIndices[kInfluenceSets] = {};
};

/// Counts `group` and, recursively, its children that are groups, anchors or of class `type`.
void findNumGroups(VyrnGroup* group, uint32_t* counter, Object3DType type);
