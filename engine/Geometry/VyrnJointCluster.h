#pragma once

#include "Geometry/VyrnAnchor.h"
#include "Scene/VyrnNodeUser.h"

class VyrnDeformedPositions;
class VyrnMesh;
class VyrnVertexArray;

/// A joint that deforms parts of other meshes, into their deformed vertex buffers. Its own
/// transform is translation, orientation and scale alone.
///
/// A rigid joint replaces 16-bit positions. A smooth one adds its weighted share to them: the
/// outermost joint of a tree zeroes the vertices that the smooth joints of the tree list before
/// they deform, so that one pose always gives the same positions. Two trees that deform the same
/// vertices smoothly do not add up: the later pass replaces the earlier.
class VyrnJointCluster : public VyrnAnchor, public VyrnNodeUser {
public:
    VyrnJointCluster();
    ~VyrnJointCluster() override;

    /// All are borrowed. A cluster vertex stands for a run of coincident mesh vertices. Per cluster
    /// vertex, `counts` holds the length of the run in `vertexIndices` as an unsigned byte,
    /// `weights` a weight with 65535 meaning 1, and `joints` the cluster vertex whose transform it
    /// takes; these and the indices are unsigned 16-bit values. A smooth joint needs no `joints`.
    /// False, adding nothing, when the arrays do not fit the mesh or each other.
    bool addNode(VyrnMesh* mesh, VyrnVertexArray* weights, VyrnVertexArray* joints,
                 VyrnVertexArray* vertexIndices, VyrnVertexArray* counts);

    bool isRigid() const { return mRigid; }
    uint32_t getNodeCount() const { return mEntries.size(); }

    /// Once only, offsets the vertices of this joint and those below it by where `node` lies.
    virtual void initJointCluster(VyrnNode* node);

    /// The joints below this one go first. Indices are checked here as well as in addNode, since
    /// the arrays may be written in between: a run of vertices that names one beyond the mesh is
    /// left as it is.
    void applyDeformation() override;
    virtual void applyRigidDeformation();
    virtual void applySmoothDeformation();

    void getCompositeTransform(VyrnTransform* out) override;
    void updateWorldTransform() override;
    void draw(VyrnVisitor*, const VyrnTransform*) override {}
    /// A mesh may be destroyed first: its entries go with it.
    void forgetNode(const VyrnNode* node) override;

    bool loadMy(VyrnMyLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    struct Entry {
        VyrnMesh* mesh;
        VyrnVertexArray* weights;
        VyrnVertexArray* joints;
        VyrnVertexArray* vertexIndices;
        VyrnVertexArray* counts;
    };

    /// A weighted quaternion is normalised again, so all rigid vertices share two transforms.
    struct JointTransforms {
        VyrnTransform unweighted; ///< The translation alone.
        VyrnTransform weighted;   ///< The translation and the orientation.
    };

    /// Whether the arrays fit each other and the mesh.
    bool isSound(const Entry& entry) const;
    /// Calls `visit(clusterVertex, first, end)` for the runs of the vertex-index array whose
    /// vertices all lie in `positions`.
    template <typename Visit>
    static void forEachRun(const Entry& entry, const VyrnDeformedPositions& positions, Visit visit);
    /// Of this joint and those below it.
    void clearSmoothTargets();
    void deformRigidly(const Entry& entry) const;
    void deformSmoothly(const Entry& entry) const;
    bool loadEntry(VyrnMyLoader* loader);

    VyrnStl_Vector<Entry> mEntries;
    float mOffset[3] = {};
    JointTransforms mLocalJoints;
    JointTransforms mWorldJoints;
    bool mInitialised = false;
    bool mRigid = true;
};
