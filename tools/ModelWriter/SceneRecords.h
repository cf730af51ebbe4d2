/*
 * Describes the objects of a scene as plain structs whose initialisers are usable defaults, so
 * that a caller sets only what differs. The inheritance chain mirrors the file layouts: each type
 * adds its fields to those of its base, and its write and writeM3G extend the base's output.
 * Records refer to one another by RecordIndex, with kNoRecord for none. Some fields reach only one
 * of the two formats, and a type without its own method for a format inherits the base's output
 * there.
 */
#pragma once

#include <optional>

#include "ModelWriter/ObjectRecord.h"

/// The quaternion x, y, z, w of a rotation about an axis of any length but zero.
Float4 quaternionAbout(const Float3& axis, float degrees);

// The defaults are the identity transform. TransformableRecord::writeM3G compares with them to
// decide whether to leave the components out, and an M3G reader takes missing components as the
// identity, so they must stay that way.
struct TransformableRecord : ObjectRecord {
    Float3 translation = {0, 0, 0};
    Float3 scale = {1, 1, 1};
    Float4 orientation = {0, 0, 0, 1};

    // Object stream only.
    Float3 rotatePivot = {0, 0, 0};
    Float3 rotateOffset = {0, 0, 0};
    Float3 scalePivot = {0, 0, 0};
    Float3 scaleOffset = {0, 0, 0};

    // M3G only.
    std::optional<Float16> generalTransform;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct NodeRecord : TransformableRecord {
    struct Alignment {
        // Counts up from 144 to kZAxis at 148, which fits the single byte that writeM3G gives a
        // target.
        enum Target { kNone = 144, kOrigin, kXAxis, kYAxis, kZAxis };

        int32_t zTarget = kNone;
        int32_t yTarget = kNone;
        RecordIndex zReference = kNoRecord;
        RecordIndex yReference = kNoRecord;
    };

    // M3G only.
    bool rendered = true;
    bool pickable = true;
    uint8_t alphaFactor = 255;
    // All bits set, which puts the node in every scope.
    int32_t scope = -1;
    // When empty, a zero flag byte is written and none of the alignment's fields.
    std::optional<Alignment> alignment;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct GroupRecord : NodeRecord {
    static constexpr uint32_t kClass = 9;

    std::vector<RecordIndex> children;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

// Has no write of its own, so the object stream form is that of a group.
struct WorldRecord : GroupRecord {
    static constexpr uint32_t kClass = 22;

    // M3G only.
    RecordIndex activeCamera = kNoRecord;
    RecordIndex background = kNoRecord;

    void writeM3G(ByteWriter& out) const;
};

struct CameraRecord : NodeRecord {
    static constexpr uint32_t kClass = 5;
    enum Projection { kGeneric = 48, kParallel, kPerspective, kScreen };

    // Selects the fields that are written: kGeneric takes the matrix alone, any other value the
    // four view parameters.
    int32_t projection = kPerspective;
    /// The height of the view, for a parallel projection.
    float fieldOfView = 45;
    float aspectRatio = 1;
    float nearDistance = 0.1f;
    float farDistance = 100;
    /// For a generic projection.
    Float16 matrix = kIdentityFloat16;

    // Object stream only. The culling frustum ends where the view does unless these are set.
    std::optional<float> cullingNear;
    std::optional<float> cullingFar;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

// The three vectors go to the object stream only; in M3G this is written as a plain camera.
struct CameraAimRecord : CameraRecord {
    static constexpr uint32_t kClass = 102;

    Float3 lookAt = {0, 0, 0};
    Float3 pivot = {0, 0, 0};
    Float3 up = {0, 1, 0};

    void write(ByteWriter& out, StreamVersion version) const;
};

struct LightRecord : NodeRecord {
    static constexpr uint32_t kClass = 12;
    // The values 128 to 131 need an unsigned byte in M3G.
    enum Mode { kAmbient = 128, kDirectional, kOmni, kSpot };

    int32_t mode = kDirectional;
    uint32_t color = 0xFFFFFF;
    float intensity = 1;
    /// Constant, linear and quadratic.
    Float3 attenuation = {1, 0, 0};
    float spotAngle = 45;
    float spotExponent = 0;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct BackgroundRecord : ObjectRecord {
    static constexpr uint32_t kClass = 4;
    // Applied to each direction separately, through imageModeX and imageModeY.
    enum ImageMode { kBorder = 32, kRepeat };

    uint32_t color = 0;
    RecordIndex image = kNoRecord;
    int32_t imageModeX = kBorder;
    int32_t imageModeY = kBorder;
    /// x, y, width, height.
    std::array<int32_t, 4> crop = {0, 0, 0, 0};
    bool clearsDepth = true;
    bool clearsColor = true;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct Sprite3DRecord : NodeRecord {
    static constexpr uint32_t kClass = 18;

    RecordIndex image = kNoRecord;
    RecordIndex appearance = kNoRecord;
    bool scaled = true;
    /// x, y, width, height.
    std::array<int32_t, 4> crop = {0, 0, 0, 0};

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};
