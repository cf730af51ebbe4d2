/*
 * Holds borrowed collision geometry and computes its axis-aligned box and half extents from the
 * 16-bit positions. Neither loading nor setting a buffer refreshes them, so calcBoundingBox has to
 * be called after the vertices change. Drawing is handed to the visitor.
 */
#include "Geometry/VyrnCollisionMesh.h"

#include <algorithm>

#include "Geometry/VyrnIndexBuffer.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnVisitor.h"

namespace {

/// The box starts just inside the 16-bit range, as the stored geometry expects.
constexpr int32_t kBoxStart = 32762;

} // namespace

VyrnCollisionMesh::VyrnCollisionMesh(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices)
    : mIndexBuffer(indices), mVertexBuffer(vertices) {
    setType(Object3DType::kCollisionMesh, "VYRN_COLLISION_MESH");
}

void VyrnCollisionMesh::calcBoundingBox() {
    std::fill(mHalfExtents, mHalfExtents + 3, 0.0f);
    float scaleBias[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const VyrnVertexArray* positions =
        mVertexBuffer ? mVertexBuffer->getPositions(scaleBias) : nullptr;
    const bool usable =
        positions && positions->getData() && positions->hasLayout(3, VyrnVertexArray::kShort);
    // Starting inverted lets the first vertex set both ends. With no usable positions the box
    // stays that way, its low end at 32762 and its high end at -32762 before scaling.
    int32_t low[3] = {kBoxStart, kBoxStart, kBoxStart};
    int32_t high[3] = {-kBoxStart, -kBoxStart, -kBoxStart};
    const uint32_t count = usable ? positions->getVertexCount() : 0;
    const auto* values = usable ? positions->getDataAs<int16_t>() : nullptr;
    for (uint32_t v = 0; v < count; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            const int32_t value = values[3 * v + axis];
            low[axis] = std::min(low[axis], value);
            high[axis] = std::max(high[axis], value);
        }
    }
    const float scale = scaleBias[0];
    for (int axis = 0; axis < 3; ++axis) {
        // The difference can reach 65535, which needs the 32-bit type. The shift drops an odd
        // unit: -3 to 4 at a scale of 0.5 gives a half extent of 1.5, while the box runs from -1.5
        // to 2.
        mHalfExtents[axis] = static_cast<float>((high[axis] - low[axis]) >> 1) * scale;
        mBox[2 * axis] = static_cast<float>(low[axis]) * scale;
        mBox[2 * axis + 1] = static_cast<float>(high[axis]) * scale;
    }
}

void VyrnCollisionMesh::draw(VyrnVisitor* visitor, const VyrnTransform* /*transform*/) {
    visitor->drawCollisionMesh(this);
}

bool VyrnCollisionMesh::loadMy(VyrnMyLoader* loader) {
    if (!VyrnNode::loadMy(loader)) {
        return false;
    }
    // The index buffer is dropped at once, but both members are set only after both references
    // were read. A failed read therefore leaves no index buffer and the former vertex buffer.
    init();
    VyrnStreamIterator& stream = loader->stream();
    mDoBoxTest = stream.loadUInt32() != 0;
    mPlaneSize = stream.loadUInt32();
    VyrnVertexBuffer* vertices = nullptr;
    VyrnIndexBuffer* indices = nullptr;
    if (!loader->readOptional(vertices) || !loader->readOptional(indices)) {
        return false;
    }
    mIndexBuffer = indices;
    mVertexBuffer = vertices;
    return loader->ok();
}

VyrnObject3D* VyrnCollisionMesh::createDuplicate() {
    return new VyrnCollisionMesh(mVertexBuffer, mIndexBuffer);
}
