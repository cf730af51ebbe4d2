/*
 * Presents two borrowed nodes as one skinned model: the mesh node answers for opacity and holds
 * the deformed positions, the second node gives the centre, and both follow the rendering switch.
 */
#include "Geometry/VyrnMySkinnedMesh.h"

#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"

VyrnMySkinnedMesh::VyrnMySkinnedMesh() {
    setType(Object3DType::kMySkinnedMesh, "VYRN_MYSKINNED_MESH");
    setRenderable(true);
}

// Does nothing if any link from the node to its deformed positions is missing.
void VyrnMySkinnedMesh::resetDeformation() {
    VyrnMesh* mesh = mMeshNode ? mMeshNode->getMeshObject() : nullptr;
    VyrnVertexBuffer* deformed = mesh ? mesh->getDeformedVertexBuffer() : nullptr;
    if (VyrnVertexArray* positions = deformed ? deformed->getPositions() : nullptr) {
        positions->setZero();
    }
}

void VyrnMySkinnedMesh::setRenderingEnable(bool enable) {
    VyrnNode::setRenderingEnable(enable);
    if (mSecondNode) {
        mSecondNode->setRenderingEnable(enable);
    }
    if (mMeshNode) {
        mMeshNode->setRenderingEnable(enable);
    }
}

// Without a second node the caller's values stay unchanged.
void VyrnMySkinnedMesh::getCenter(float (&center)[3]) const {
    if (mSecondNode) {
        mSecondNode->getCenter(center);
    }
}

bool VyrnMySkinnedMesh::isTransparent() const {
    return mMeshNode && mMeshNode->isTransparent();
}

bool VyrnMySkinnedMesh::isOpaque() const {
    return mMeshNode && mMeshNode->isOpaque();
}

// The mesh node comes before the second node in the stream, and reading stops at the first
// failure.
bool VyrnMySkinnedMesh::loadMy(VyrnMyLoader* loader) {
    return VyrnNode::loadMy(loader) && loader->readOptional(mMeshNode) &&
           loader->readOptional(mSecondNode);
}
