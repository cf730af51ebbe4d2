/*
 * Reads its record in a fixed order: the base object's part, the five values, one length, then
 * both lists.
 */
#include "Geometry/VyrnGraphNode.h"

#include "IO/VyrnMyLoader.h"

VyrnGraphNode::VyrnGraphNode() {
    setType(Object3DType::kGraphNode, "VYRN_GRAPH_NODE");
}

bool VyrnGraphNode::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    for (int32_t& value : mValues) {
        value = stream.loadInt32();
    }
    // A length of 3 means 24 bytes for both lists. Doubling in 64 bits keeps 2147483648 from
    // wrapping to 0.
    const uint32_t length = stream.loadUInt32();
    // Both lists must fit in what is left before either is allocated.
    if (!stream.require(uint64_t{length} * 2, sizeof(int32_t))) {
        return false;
    }
    mFirstList = stream.loadArray<int32_t>(length);
    mSecondList = stream.loadArray<int32_t>(length);
    return loader->ok();
}
