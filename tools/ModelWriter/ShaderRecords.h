/*
 * Declares the records of programmable shading: shader sources, the program that pairs them, sets
 * of uniforms, and the appearance that joins a program to its sets. Shaders, programs and sets are
 * referred to by RecordIndex, so they are added to a model before whatever names them. A uniform
 * is created through the static functions of UniformEntry, each of which returns an entry already
 * encoded.
 */
#pragma once

#include "ModelWriter/AppearanceRecords.h"

struct ShaderRecord : ObjectRecord {
    /// Written with its terminator.
    std::string source;
    // Written after the source whether or not it is empty.
    Bytes precompiled;

    void write(ByteWriter& out, StreamVersion version) const;
};

// Shares its layout with FragmentShaderRecord; only kClass differs.
struct VertexShaderRecord : ShaderRecord {
    static constexpr uint32_t kClass = 37;
};

struct FragmentShaderRecord : ShaderRecord {
    static constexpr uint32_t kClass = 25;
};

struct ShaderProgramRecord : ObjectRecord {
    static constexpr uint32_t kClass = 32;

    RecordIndex vertexShader = kNoRecord;
    RecordIndex fragmentShader = kNoRecord;

    void write(ByteWriter& out, StreamVersion version) const;
};

/// One uniform of a set, ready to be written.
class UniformEntry {
public:
    // Runs without a gap from 320 to kSamplerCube at 337. The numbers go into the file, so a new
    // enumerator in the middle would change the meaning of those behind it.
    enum Type {
        kFloat = 320,
        kBool,
        kInt,
        kVec2,
        kVec3,
        kVec4,
        kBVec2,
        kBVec3,
        kBVec4,
        kIVec2,
        kIVec3,
        kIVec4,
        kMat2,
        kMat3,
        kMat4,
        kMat3x4,
        kSampler2D,
        kSamplerCube
    };

    enum BindCode {
        kAlphaFactor = 384,
        kBones,
        kFarDistance,
        kFieldOfView,
        kNearDistance,
        kProjection,
        kEyeDirection,
        kEyePosition,
        kCompositeTransform,
        // Set explicitly because 393 is left out; the count would otherwise give that number here.
        kGeneralTransform = 394,
        kLocalDirection,
        kLocalPosition,
        kOrientation,
        kScale,
        kTranslation,
        kWorldDirection,
        kWorldPosition,
        // Skips 402 to 404, after kWorldPosition at 401.
        kLightVector = 405,
        kModelViewProjection,
        kModelView,
        kNormalMatrix,
        kTime
    };

    using Indices = std::vector<RecordIndex>;

    /// `values` holds every component of all `count` elements.
    static UniformEntry ofFloats(const std::string& name, int32_t type,
                                 const std::vector<float>& values, uint32_t count = 1);
    // An array of three ivec2 takes a count of 3 and six values.
    static UniformEntry ofInts(const std::string& name, int32_t type,
                               const std::vector<int32_t>& values, uint32_t count = 1);
    // Each component is one byte, not a word.
    static UniformEntry ofBools(const std::string& name, int32_t type, const Bytes& values,
                                uint32_t count = 1);
    static UniformEntry ofTextures(const std::string& name, const Indices& textures,
                                   int32_t type = kSampler2D);

    /// Follows a property of each source, one element for each.
    static UniformEntry boundTo(const std::string& name, int32_t type, const Indices& sources,
                                int32_t bindCode);
    /// The products of the world matrices of several nodes with that of one.
    static UniformEntry transformsTo(const std::string& name, const Indices& from, RecordIndex to);
    // The counterpart of transformsTo, with one node on the from side and one element for each
    // node in `to`.
    static UniformEntry transformsFrom(const std::string& name, RecordIndex from,
                                       const Indices& to);

    const Bytes& bytes() const { return mOut.bytes(); }

private:
    // Written as the numbers 0 to 3, so the order is part of the format.
    enum Binding { kValue, kFromSeveral, kFromOne, kProperty };

    // Private, since an entry with only its head is unfinished until a factory adds the rest.
    UniformEntry(const std::string& name, int32_t type, Binding binding, size_t count);

    static UniformEntry ofValue(const std::string& name, int32_t type, size_t count,
                                const ByteWriter& value);
    /// A single index stands alone; any other number of them follows its length.
    void writeIndices(const Indices& indices);

    ByteWriter mOut;
};

struct ShaderUniformsRecord : ObjectRecord {
    static constexpr uint32_t kClass = 33;

    std::vector<UniformEntry> uniforms;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct ShaderAppearanceRecord : AppearanceBaseRecord {
    static constexpr uint32_t kClass = 31;

    RecordIndex program = kNoRecord;
    // Written with its count, so an appearance may draw its uniforms from several sets.
    std::vector<RecordIndex> uniformSets;

    void write(ByteWriter& out, StreamVersion version) const;
};
