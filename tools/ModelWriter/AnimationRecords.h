#pragma once

#include <optional>

#include "ModelWriter/ObjectRecord.h"

struct KeyframeSequenceRecord : ObjectRecord {
    static constexpr uint32_t kClass = 19;
    enum Interpolation { kLinear = 176, kSlerp, kSpline, kSquad, kStep, kCubic };
    enum RepeatMode { kConstant = 192, kLoop };
    enum Encoding { kFloats, kBytes, kShorts };

    struct Keyframe {
        int32_t time = 0;
        std::vector<float> values;
        /// Slope angles in radians, for `kCubic`; level when left empty.
        std::vector<float> inTangents = {};
        std::vector<float> outTangents = {};
    };

    KeyframeSequenceRecord() = default;
    KeyframeSequenceRecord(int32_t mode, std::vector<Keyframe> frames)
        : interpolation(mode), keyframes(std::move(frames)) {}

    int32_t interpolation = kLinear;
    int32_t repeatMode = kConstant;
    std::vector<Keyframe> keyframes;
    int32_t validFirst = 0;

    // These follow from the keyframes unless they are set.
    std::optional<int32_t> validLast;
    std::optional<int32_t> duration;
    std::optional<uint32_t> componentCount;

    /// Object stream only, for `kCubic`.
    int32_t frameRate = 24;

    // M3G only. `kBytes` and `kShorts` store each value as its place between bias and bias + scale.
    int32_t encoding = kFloats;
    std::vector<float> bias;
    std::vector<float> scale;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

struct AnimationControllerRecord : ObjectRecord {
    static constexpr uint32_t kClass = 1;

    float speed = 1;
    float weight = 1;
    /// Equal ends mean always active.
    int32_t activeStart = 0;
    int32_t activeEnd = 0;
    float referenceSequenceTime = 0;
    int32_t referenceWorldTime = 0;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

/// In a clip, the user id names the model object that the track animates.
struct AnimationTrackRecord : ObjectRecord {
    static constexpr uint32_t kClass = 2;

    /// The properties that some class acts on.
    enum Property {
        kAlpha = 256,
        kAmbientColor,
        kColor,
        kCrop,
        kDensity,
        kDiffuseColor,
        kEmissiveColor,
        kFarDistance,
        kFieldOfView,
        kIntensity,
        kMorphWeights,
        kNearDistance,
        kOrientation,
        kPickability,
        kScale,
        kShininess,
        kSpecularColor,
        kSpotAngle,
        kSpotExponent,
        kTranslation,
        kVisibility,
        kDepthClear = 283,
        kStencilClear = 285,
        kTranslationX = 292,
        kTranslationY,
        kTranslationZ,
        kScaleX,
        kScaleY,
        kScaleZ,
        kActiveAppearance
    };

    RecordIndex sequence = kNoRecord;
    RecordIndex controller = kNoRecord;
    int32_t property = kTranslation;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};
