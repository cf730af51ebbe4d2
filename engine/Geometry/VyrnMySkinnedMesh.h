#pragma once

#include "Scene/VyrnNode.h"

/// Stands for a skinned model made of two borrowed nodes, and draws nothing itself. Either node may
/// be missing.
class VyrnMySkinnedMesh : public VyrnNode {
public:
    VyrnMySkinnedMesh();

    /// Answers for transparency and opacity.
    VyrnNode* getMeshNode() const { return mMeshNode; }
    /// Answers for the centre.
    VyrnNode* getSecondNode() const { return mSecondNode; }

    /// Zeroes the mesh node's deformed positions, to which smooth joint clusters add.
    void resetDeformation();
    virtual void update(int32_t /*worldTime*/) {}

    void setRenderingEnable(bool enable) override;
    void getCenter(float (&center)[3]) const override;
    using VyrnNode::getCenter;
    bool isTransparent() const override;
    bool isOpaque() const override;
    void draw(VyrnVisitor*, const VyrnTransform*) override {}

    bool loadMy(VyrnMyLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return nullptr; }
    void updateDuplicateReferences() override {}
    void clearDuplicateReferences() override {}

private:
    VyrnNode* mMeshNode = nullptr;
    VyrnNode* mSecondNode = nullptr;
};
