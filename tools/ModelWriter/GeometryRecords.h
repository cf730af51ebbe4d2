#pragma once

#include "ModelWriter/SceneRecords.h"

struct VertexArrayRecord : ObjectRecord {
    static constexpr uint32_t kClass = 20;

    /// Signed or unsigned: each value is cut to the width of a component.
    static VertexArrayRecord ofBytes(uint32_t componentCount, const std::vector<int>& values);
    static VertexArrayRecord ofShorts(uint32_t componentCount, const std::vector<int>& values);
    /// Object stream only.
    static VertexArrayRecord ofFloats(uint32_t componentCount, const std::vector<float>& values);

    uint32_t componentSize = 4;
    uint32_t componentCount = 3;
    uint32_t vertexCount = 0;
    Bytes data;

    /// M3G only: says that `data` holds the differences from vertex to vertex.
    bool deltaEncoded = false;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct VertexBufferRecord : ObjectRecord {
    static constexpr uint32_t kClass = 21;

    struct ScaledArray {
        RecordIndex array = kNoRecord;
        float scale = 1;
        Float3 bias = {0, 0, 0};
    };

    struct Attribute {
        std::string name;
        RecordIndex array = kNoRecord;
        /// Kept with the attribute by the engine; drawing does not use it.
        int32_t word0 = 0;
        bool normalised = false;
        Float4 defaultValue = {0, 0, 0, 1};
    };

    uint32_t defaultColor = 0xFFFFFFFF;
    ScaledArray positions;
    RecordIndex normals = kNoRecord;
    RecordIndex colors = kNoRecord;
    /// One for each texture unit.
    std::vector<ScaledArray> texCoords;
    /// What shaders read. Only a version-2 object stream carries them.
    std::vector<Attribute> attributes;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct TriangleStripsRecord : ObjectRecord {
    static constexpr uint32_t kClass = 11;
    enum Encoding {
        kImplicit32 = 0,
        kImplicit8,
        kImplicit16,
        kExplicit32 = 128,
        kExplicit8,
        kExplicit16
    };

    /// Without indices the strips take consecutive vertices.
    std::vector<uint16_t> indices;
    std::vector<uint32_t> stripLengths;

    // M3G only. The encoding is one of the 16-bit ones unless it is set.
    uint32_t firstIndex = 0;
    std::optional<int32_t> encoding;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct MeshRecord : NodeRecord {
    static constexpr uint32_t kClass = 14;

    struct Submesh {
        RecordIndex strips = kNoRecord;
        RecordIndex appearance = kNoRecord;
    };

    RecordIndex vertexBuffer = kNoRecord;
    std::vector<Submesh> submeshes;

    // Object stream only.
    Float3 center = {0, 0, 0};
    float radius = 0;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

/// The source of uniforms that follow whichever mesh is being drawn.
struct CurrentMeshRecord : MeshRecord {
    static constexpr uint32_t kClass = 111;
};

struct MorphingMeshRecord : MeshRecord {
    static constexpr uint32_t kClass = 15;

    struct Target {
        RecordIndex vertexBuffer = kNoRecord;
        float weight = 0;
    };

    std::vector<Target> targets;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct SkinnedMeshRecord : MeshRecord {
    static constexpr uint32_t kClass = 16;

    struct Influences {
        RecordIndex weights = kNoRecord;
        RecordIndex boneIndices = kNoRecord;
    };

    struct Bone {
        RecordIndex node = kNoRecord;
        Float16 bindPose = kIdentityFloat16;
    };

    struct BoneRange {
        RecordIndex node = kNoRecord;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        int32_t weight = 1;
    };

    RecordIndex skeleton = kNoRecord;

    // Object stream only.
    std::array<Influences, 4> influences;
    std::vector<Bone> bones;

    // M3G only.
    std::vector<BoneRange> boneRanges;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct MySkinnedMeshRecord : NodeRecord {
    static constexpr uint32_t kClass = 105;

    RecordIndex mesh = kNoRecord;
    /// The node that gives the centre.
    RecordIndex secondNode = kNoRecord;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct CollisionMeshRecord : NodeRecord {
    static constexpr uint32_t kClass = 103;

    bool boxTest = false;
    uint32_t planeSize = 0;
    RecordIndex vertexBuffer = kNoRecord;
    RecordIndex strips = kNoRecord;

    void write(ByteWriter& out, StreamVersion version) const;
};
