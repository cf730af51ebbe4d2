/*
 * Turns geometry into the two file formats. Every writer first lets its base write, then appends
 * its own fields in a fixed order, which is the only thing that tells a reader what they are. The
 * object stream uses whole 32-bit words and pads shorter data, while M3G packs fields tightly and
 * passes references through `m3gIndex`, which turns a missing one into 0. The `of...` factories
 * fill a vertex array from plain numbers.
 */
#include "ModelWriter/GeometryRecords.h"

namespace {

// The vertex count follows from the size of the data: 12 bytes with 3 components of 1 byte make 4
// vertices. Left-over components stay in `data` but are not counted. `componentCount` must not be
// 0, as it is a divisor.
VertexArrayRecord arrayOf(uint32_t componentSize, uint32_t componentCount, const ByteWriter& data) {
    VertexArrayRecord array;
    array.componentSize = componentSize;
    array.componentCount = componentCount;
    array.vertexCount = static_cast<uint32_t>(data.size()) / (componentSize * componentCount);
    array.data = data.bytes();
    return array;
}

void writeM3GIndex(ByteWriter& out, int32_t encoding, uint32_t index) {
    switch (encoding) {
        case TriangleStripsRecord::kImplicit8:
        case TriangleStripsRecord::kExplicit8: out.u8(index); break;
        case TriangleStripsRecord::kImplicit16:
        case TriangleStripsRecord::kExplicit16: out.u16(index); break;
        default: out.u32(index); break;
    }
}

} // namespace

VertexArrayRecord VertexArrayRecord::ofBytes(uint32_t componentCount,
                                             const std::vector<int>& values) {
    ByteWriter data;
    for (const int value : values) {
        // Keeps the low 8 bits, so -1 and 255 both become FF.
        data.u8(value);
    }
    return arrayOf(sizeof(int8_t), componentCount, data);
}

VertexArrayRecord VertexArrayRecord::ofShorts(uint32_t componentCount,
                                              const std::vector<int>& values) {
    ByteWriter data;
    for (const int value : values) {
        data.u16(value);
    }
    return arrayOf(sizeof(int16_t), componentCount, data);
}

VertexArrayRecord VertexArrayRecord::ofFloats(uint32_t componentCount,
                                              const std::vector<float>& values) {
    return arrayOf(sizeof(float), componentCount, ByteWriter().floats(values));
}

void VertexArrayRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(componentSize).u32(componentCount).u32(vertexCount).padded(data);
}

void VertexArrayRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    // The count has only 16 bits here: 65536 vertices would be written as 0.
    out.u8(componentSize).u8(componentCount).u8(deltaEncoded).u16(vertexCount).raw(data);
}

void VertexBufferRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(defaultColor).u32(positions.array).floats(positions.bias).f32(positions.scale);
    out.u32(normals).u32(colors).count(texCoords);
    for (const ScaledArray& unit : texCoords) {
        out.u32(unit.array).floats(unit.bias).f32(unit.scale);
    }
    // A version-1 record ends here. Version 2 goes on with the flags and the attribute count even
    // when there are no attributes.
    if (version == StreamVersion::kOne) {
        return;
    }
    constexpr uint32_t kUnusedFlags = 0;
    out.u32(kUnusedFlags).count(attributes);
    for (const Attribute& attribute : attributes) {
        out.paddedText(attribute.name).u32(attribute.array);
        out.s32(attribute.word0).u32(attribute.normalised).floats(attribute.defaultValue);
    }
}

void VertexBufferRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    // Puts red first and alpha last, unlike the `u32` of the object stream, whose lowest byte is
    // blue.
    writeM3GRgba(out, defaultColor);
    out.u32(m3gIndex(positions.array)).floats(positions.bias).f32(positions.scale);
    out.u32(m3gIndex(normals)).u32(m3gIndex(colors)).count(texCoords);
    for (const ScaledArray& unit : texCoords) {
        out.u32(m3gIndex(unit.array)).floats(unit.bias).f32(unit.scale);
    }
}

void TriangleStripsRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    // Collected apart so that `padded` sees the whole field: 3 indices are 6 bytes and get 2
    // zeros. The count in front is of indices, not bytes.
    ByteWriter block;
    for (const uint16_t index : indices) {
        block.u16(index);
    }
    out.count(indices).padded(block.bytes()).count(stripLengths).words(stripLengths);
}

void TriangleStripsRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    // An encoding that was set wins over the contents: an implicit one leaves out `indices`, and
    // an 8-bit one keeps just the low byte of each index.
    const int32_t chosen = encoding.value_or(indices.empty() ? kImplicit16 : kExplicit16);
    out.u8(chosen);
    // The implicit encodings lie below 128 and store a single first index; the explicit ones start
    // there and store a counted list.
    if (chosen < kExplicit32) {
        writeM3GIndex(out, chosen, firstIndex);
    } else {
        out.count(indices);
        for (const uint16_t index : indices) {
            writeM3GIndex(out, chosen, index);
        }
    }
    out.count(stripLengths).words(stripLengths);
}

void MeshRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    // The bounding sphere goes into the object stream alone; `writeM3G` leaves it out.
    out.floats(center).f32(radius).u32(vertexBuffer).count(submeshes);
    for (const Submesh& submesh : submeshes) {
        out.u32(submesh.strips).u32(submesh.appearance);
    }
}

void MeshRecord::writeM3G(ByteWriter& out) const {
    NodeRecord::writeM3G(out);
    out.u32(m3gIndex(vertexBuffer)).count(submeshes);
    for (const Submesh& submesh : submeshes) {
        out.u32(m3gIndex(submesh.strips)).u32(m3gIndex(submesh.appearance));
    }
}

void MorphingMeshRecord::write(ByteWriter& out, StreamVersion version) const {
    MeshRecord::write(out, version);
    out.count(targets);
    for (const Target& target : targets) {
        out.u32(target.vertexBuffer).f32(target.weight);
    }
}

void MorphingMeshRecord::writeM3G(ByteWriter& out) const {
    MeshRecord::writeM3G(out);
    out.count(targets);
    for (const Target& target : targets) {
        out.u32(m3gIndex(target.vertexBuffer)).f32(target.weight);
    }
}

void SkinnedMeshRecord::write(ByteWriter& out, StreamVersion version) const {
    MeshRecord::write(out, version);
    out.u32(skeleton);
    // Always four pairs, without a count. An unused pair must still be written, as two `kNoRecord`
    // words, or the bones would be read from the wrong place.
    for (const Influences& set : influences) {
        out.u32(set.weights).u32(set.boneIndices);
    }
    out.count(bones);
    for (const Bone& bone : bones) {
        out.u32(bone.node).floats(bone.bindPose);
    }
}

void SkinnedMeshRecord::writeM3G(ByteWriter& out) const {
    MeshRecord::writeM3G(out);
    // M3G takes its skinning from `boneRanges`, the object stream from `influences` and `bones`.
    // Filling in one form does not produce the other.
    out.u32(m3gIndex(skeleton)).count(boneRanges);
    for (const BoneRange& range : boneRanges) {
        out.u32(m3gIndex(range.node)).u32(range.firstVertex).u32(range.vertexCount);
        out.s32(range.weight);
    }
}

void MySkinnedMeshRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.u32(mesh).u32(secondNode);
}

void CollisionMeshRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    // The flag takes a full word, like the fields after it.
    out.u32(boxTest).u32(planeSize).u32(vertexBuffer).u32(strips);
}
