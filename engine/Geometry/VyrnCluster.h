#pragma once

#include "Scene/VyrnGroup.h"

class VyrnMesh;
class VyrnVertexArray;

/// A group that moves listed vertices of other meshes by its world transform. The meshes have
/// 16-bit positions, and the results go to their deformed vertex buffers.
class VyrnCluster : public VyrnGroup {
public:
    VyrnCluster();

    /// All three are borrowed. Both arrays hold one unsigned 16-bit value per listed vertex, and a
    /// weight of 65535 means 1. False, adding nothing, when they do not fit the mesh or each other.
    bool addNode(VyrnMesh* mesh, VyrnVertexArray* weights, VyrnVertexArray* vertexIndices);

    void applyDeformation() override;

    /// These move the vertices directly, in the units of the stored positions: by the weighted
    /// translation, or by the quaternion (x, y, z, w) and the cluster's own translation and pivot.
    void updateTranslationCluster(const float* translation);
    void updateOrientationCluster(const float* quaternion);
    void updateScaleCluster(const float*) {}

    void draw(VyrnVisitor*, VyrnTransform*) override {}

    bool loadMy(VyrnMyLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }

private:
    struct Entry {
        VyrnMesh* mesh;
        VyrnVertexArray* weights;
        VyrnVertexArray* vertexIndices;
    };

    VyrnStl_Vector<Entry> mEntries;
};
