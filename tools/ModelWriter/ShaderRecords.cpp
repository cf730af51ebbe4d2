/*
 * Serialises shaders, programs, uniform sets and shader appearances for the object stream. A
 * UniformEntry is encoded as soon as one of its factories runs: the constructor writes a common
 * head, and the factory appends what the binding calls for. ShaderUniformsRecord later copies
 * those finished bytes one after another.
 */
#include "ModelWriter/ShaderRecords.h"

void ShaderRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    // An empty source is a bare zero length, without even a terminator.
    if (source.empty()) {
        out.u32(0);
    } else {
        // The length includes the terminator: a source of 5 characters is announced as 6.
        out.u32(static_cast<uint32_t>(source.size() + 1)).paddedText(source);
    }
    out.count(precompiled).padded(precompiled);
}

void ShaderProgramRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(vertexShader).u32(fragmentShader);
}

// Writes the head that comes first in every entry; the binding tells a reader how to take the
// bytes after it.
UniformEntry::UniformEntry(const std::string& name, int32_t type, Binding binding, size_t count) {
    mOut.paddedText(name).s32(type).u32(binding).u32(static_cast<uint32_t>(count));
}

UniformEntry UniformEntry::ofValue(const std::string& name, int32_t type, size_t count,
                                   const ByteWriter& value) {
    constexpr uint32_t kTrackCount = 0;
    UniformEntry entry(name, type, kValue, count);
    // The value is built in a writer of its own, so that it is padded as one block before the
    // track count.
    entry.mOut.padded(value.bytes()).u32(kTrackCount);
    return entry;
}

UniformEntry UniformEntry::ofFloats(const std::string& name, int32_t type,
                                    const std::vector<float>& values, uint32_t count) {
    return ofValue(name, type, count, ByteWriter().floats(values));
}

UniformEntry UniformEntry::ofInts(const std::string& name, int32_t type,
                                  const std::vector<int32_t>& values, uint32_t count) {
    return ofValue(name, type, count, ByteWriter().words(values));
}

UniformEntry UniformEntry::ofBools(const std::string& name, int32_t type, const Bytes& values,
                                   uint32_t count) {
    return ofValue(name, type, count, ByteWriter().raw(values));
}

UniformEntry UniformEntry::ofTextures(const std::string& name, const Indices& textures,
                                      int32_t type) {
    // The number of textures appears twice, in the head and at the front of the value, and even
    // for a single texture.
    return ofValue(name, type, textures.size(), ByteWriter().count(textures).words(textures));
}

UniformEntry UniformEntry::boundTo(const std::string& name, int32_t type, const Indices& sources,
                                   int32_t bindCode) {
    UniformEntry entry(name, type, kProperty, sources.size());
    entry.writeIndices(sources);
    entry.mOut.s32(bindCode);
    return entry;
}

UniformEntry UniformEntry::transformsTo(const std::string& name, const Indices& from,
                                        RecordIndex to) {
    UniformEntry entry(name, kMat4, kFromSeveral, from.size());
    // The list precedes the single node here: from 4 and 5 to 7 gives 2, 4, 5, 7. In
    // transformsFrom the single node leads, so 7 to 4 and 5 gives 7, 2, 4, 5.
    entry.writeIndices(from);
    entry.mOut.u32(to);
    return entry;
}

UniformEntry UniformEntry::transformsFrom(const std::string& name, RecordIndex from,
                                          const Indices& to) {
    UniformEntry entry(name, kMat4, kFromOne, to.size());
    entry.mOut.u32(from);
    entry.writeIndices(to);
    return entry;
}

void UniformEntry::writeIndices(const Indices& indices) {
    // An empty list still writes its zero count, while one index is written without any.
    if (indices.size() != 1) {
        mOut.count(indices);
    }
    mOut.words(indices);
}

void ShaderUniformsRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.count(uniforms);
    for (const UniformEntry& uniform : uniforms) {
        // No length separates the entries, so each must be complete in itself.
        out.raw(uniform.bytes());
    }
}

void ShaderAppearanceRecord::write(ByteWriter& out, StreamVersion version) const {
    AppearanceBaseRecord::write(out, version);
    out.u32(program).count(uniformSets).words(uniformSets);
}
