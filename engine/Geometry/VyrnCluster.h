#pragma once

#include "Scene/VyrnGroup.h"
#include "Scene/VyrnNodeUser.h"

class VyrnMesh;
class VyrnVertexArray;

/// The 16-bit positions that a deformer reads from a mesh's vertex buffer and those of its deformed
/// vertex buffer that it writes. Empty unless both exist with three components of that type, the
/// same vertex count and a position scale other than 0.
class VyrnDeformedPositions {
public:
    explicit VyrnDeformedPositions(VyrnMesh* mesh);

    bool isEmpty() const { return mTarget == nullptr; }
    uint32_t getVertexCount() const { return mVertexCount; }
    bool contains(uint32_t vertex) const { return vertex < mVertexCount; }
    /// Of the deformed buffer, which the written values are divided by.
    float getScale() const { return mScale; }

    const int16_t* source(uint32_t vertex) const { return mSource + size_t{3} * vertex; }
    int16_t* target(uint32_t vertex) const { return mTarget + size_t{3} * vertex; }
    /// The source position times the scale.
    void scaledSource(uint32_t vertex, float* out) const;
    /// Divides by the scale and stores, stopping at the limits of 16 bits.
    void store(uint32_t vertex, const float* position) const;

    /// How many values the array holds in memory: none once they went to a buffer object.
    static uint32_t heldValues(const VyrnVertexArray* array);
    /// A stored value as the unsigned 16-bit number that deformers read, or 0 past those held.
    static uint32_t unsignedAt(const VyrnVertexArray* array, uint32_t index);
    /// A stored weight, 65535 meaning 1.
    static float weightAt(const VyrnVertexArray* array, uint32_t index);
    /// Whether the array holds `count` or more single unsigned values of that size.
    static bool holdsValues(const VyrnVertexArray* array, uint32_t count, uint32_t size);
    /// Whether each of the first `count` 16-bit values lies below `limit`.
    static bool valuesBelow(const VyrnVertexArray* array, uint32_t count, uint32_t limit);
    /// The upper three rows of `m` times (p, 1).
    static void transformPoint(const VyrnTransform& m, const float* p, float* out);

private:
    const int16_t* mSource = nullptr;
    int16_t* mTarget = nullptr;
    uint32_t mVertexCount = 0;
    float mScale = 0;
};

/// For deformers whose entries name a `mesh`, which they use: lists the user with the mesh before
/// the entry is added. False, adding nothing, when memory runs out.
template <typename Entry>
bool vyrnAddMeshEntry(VyrnStl_Vector<Entry>& entries, const Entry& entry, VyrnNodeUser* user) {
    if (!entry.mesh->addUser(user)) {
        return false;
    }
    if (entries.push_back(entry)) {
        return true;
    }
    for (const Entry& other : entries) {
        if (other.mesh == entry.mesh) {
            return false;
        }
    }
    entry.mesh->removeUser(user);
    return false;
}

/// Drops the entries of a mesh that is being destroyed.
template <typename Entry>
void vyrnForgetMeshEntries(VyrnStl_Vector<Entry>& entries, const VyrnNode* mesh) {
    for (uint32_t i = entries.size(); i-- > 0;) {
        if (entries[i].mesh == mesh) {
            entries.removeAt(i);
        }
    }
}

/// Takes the user off the meshes of its entries, before it goes.
template <typename Entry>
void vyrnLeaveMeshes(const VyrnStl_Vector<Entry>& entries, VyrnNodeUser* user) {
    for (const Entry& entry : entries) {
        entry.mesh->removeUser(user);
    }
}

/// A group that moves listed vertices of other meshes by its world transform. The meshes have
/// 16-bit positions, and the results go to their deformed vertex buffers. A mesh may be destroyed
/// first: its entries go with it.
class VyrnCluster : public VyrnGroup, public VyrnNodeUser {
public:
    VyrnCluster();
    ~VyrnCluster() override;

    /// All three are borrowed. Both arrays hold one unsigned 16-bit value per listed vertex, and a
    /// weight of 65535 means 1. Only the direct translation reads the weights, which may be
    /// missing and then count as 0. False, adding nothing, when the arrays do not fit the mesh or
    /// each other, or the mesh has no deformed vertex buffer.
    bool addNode(VyrnMesh* mesh, VyrnVertexArray* weights, VyrnVertexArray* vertexIndices);
    uint32_t getNodeCount() const { return mEntries.size(); }

    /// Moves the listed vertices by the cluster's world transform. The children are not deformed
    /// from here. Here and in the direct updates an index that the array has been given since
    /// addNode and that lies beyond the mesh moves nothing.
    void applyDeformation() override;

    /// These move the vertices directly, in the units of the stored positions: by the weighted
    /// translation, or by the quaternion (x, y, z, w) and the cluster's own translation and pivot.
    /// The second leaves the cached composite transform as it made it, neither valid nor stale.
    void updateTranslationCluster(const float* translation);
    void updateOrientationCluster(const float* quaternion);
    void updateScaleCluster(const float*) {}

    void draw(VyrnVisitor*, const VyrnTransform*) override {}
    void forgetNode(const VyrnNode* node) override { vyrnForgetMeshEntries(mEntries, node); }

    /// An entry that names no mesh or vertex indices, or arrays that do not fit it, fails the
    /// record.
    bool loadMy(VyrnMyLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    struct Entry {
        VyrnMesh* mesh;
        VyrnVertexArray* weights;
        VyrnVertexArray* vertexIndices;
    };

    bool loadEntry(VyrnMyLoader* loader);

    VyrnStl_Vector<Entry> mEntries;
};
