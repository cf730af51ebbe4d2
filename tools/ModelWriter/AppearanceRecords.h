/*
 * Plain structs that describe how a surface is drawn, ready to be turned into bytes for either of
 * two formats: `write` serves the object stream and `writeM3G` the M3G file. Records name each
 * other by index, not by pointer, so an appearance can only be completed once the modes, fog,
 * material and textures it uses have been added and have returned their indices. Neither method is
 * virtual: the `add` templates take `kClass` and the writer from the static type of the record
 * they receive.
 */
#pragma once

#include "ModelWriter/SceneRecords.h"

struct CompositingModeRecord : ObjectRecord {
    static constexpr uint32_t kClass = 6;
    enum Blending { kAlpha = 64, kAlphaAdd, kModulate, kModulateX2, kReplace };

    int32_t blending = kReplace;
    bool testsDepth = true;
    bool writesDepth = true;
    bool writesColor = true;
    bool writesAlpha = true;
    float alphaThreshold = 0;
    float depthOffsetFactor = 0;
    float depthOffsetUnits = 0;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct PolygonModeRecord : ObjectRecord {
    static constexpr uint32_t kClass = 8;
    // The three enums of this struct occupy separate ranges with gaps between them: `kCullNone` is
    // 162, `kFlat` 164. That is why the first name of each has an explicit value.
    enum Culling { kCullBack = 160, kCullFront, kCullNone };
    enum Shading { kFlat = 164, kSmooth };
    enum Winding { kAnticlockwise = 168, kClockwise };

    int32_t culling = kCullBack;
    int32_t shading = kSmooth;
    int32_t winding = kAnticlockwise;
    bool twoSidedLighting = false;
    bool localCameraLighting = false;
    bool perspectiveCorrection = false;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct FogRecord : ObjectRecord {
    static constexpr uint32_t kClass = 7;
    enum Mode { kExponential = 80, kLinear };

    int32_t mode = kLinear;
    uint32_t color = 0;
    float density = 1;
    float nearDistance = 0;
    float farDistance = 1;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct MaterialRecord : ObjectRecord {
    static constexpr uint32_t kClass = 13;

    // Packed as 0xAARRGGBB: the default diffuse below is an opaque grey, while this default has an
    // alpha byte of zero.
    uint32_t ambient = 0x333333;
    uint32_t diffuse = 0xFFCCCCCC;
    uint32_t emissive = 0;
    uint32_t specular = 0;
    float shininess = 0;
    bool tracksVertexColors = false;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct ImageRecord : ObjectRecord {
    static constexpr uint32_t kClass = 10;
    enum Format {
        kAlpha = 96,
        kLuminance,
        kLuminanceAlpha,
        kRgb,
        kRgba,
        kRgb565,
        kRgba5551,
        kRgba4444
    };

    int32_t format = kRgba;
    // Not derived from `pixels`, so whoever fills in the record has to keep the two in step.
    int32_t width = 0;
    int32_t height = 0;

    /// Object stream only: a raw or .pvr file, relative to the loader's base directory.
    std::string fileName;

    // M3G only. With a palette, the pixels are indices into it; a mutable image carries neither.
    bool isMutable = false;
    Bytes palette;
    Bytes pixels;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct TextureRecord : TransformableRecord {
    static constexpr uint32_t kClass = 17;
    enum Filter { kBaseLevel = 208, kLinear, kNearest };
    // The names belong to this struct alone: `kReplace` is 228 here but 68 in
    // `CompositingModeRecord`, and `kLinear` is 209 here but 81 in `FogRecord`.
    enum Blending { kAdd = 224, kBlend, kDecal, kModulate, kReplace };
    enum Wrapping { kClamp = 240, kRepeat };

    RecordIndex image = kNoRecord;
    uint32_t blendColor = 0;
    int32_t blending = kModulate;
    int32_t wrapS = kClamp;
    int32_t wrapT = kClamp;
    int32_t levelFilter = kBaseLevel;
    int32_t imageFilter = kNearest;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

// Has no `kClass`, so it cannot be passed to `add` itself; a derived record supplies the number.
struct AppearanceBaseRecord : ObjectRecord {
    int32_t layer = 0;
    RecordIndex compositingMode = kNoRecord;
    /// A version-1 stream has none for a shader appearance.
    RecordIndex polygonMode = kNoRecord;

    void write(ByteWriter& out, StreamVersion version) const;
};

struct AppearanceRecord : AppearanceBaseRecord {
    static constexpr uint32_t kClass = 3;

    RecordIndex fog = kNoRecord;
    RecordIndex material = kNoRecord;
    std::vector<RecordIndex> textures;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};
