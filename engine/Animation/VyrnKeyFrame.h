#pragma once

#include "Core/VyrnBuffer.h"

class VyrnLoader;
class VyrnMyLoader;

/// How a sequence fills the time between keyframes. All but the last are M3G's.
enum VyrnInterpolation : uint32_t {
    kInterpolateLinear = 176,
    kInterpolateSlerp = 177,
    kInterpolateSpline = 178,
    kInterpolateSquad = 179,
    kInterpolateStep = 180,
    kInterpolateCubic = 181, ///< A Bezier curve with slopes of each keyframe's own.
};

constexpr uint32_t kQuaternionComponents = 4;

constexpr bool interpolatesQuaternions(uint32_t interpolation) {
    return interpolation == kInterpolateSlerp || interpolation == kInterpolateSquad;
}

/// A value at a time, in milliseconds of sequence time.
class VyrnKeyFrame : public VyrnAllocated {
public:
    /// How an M3G file stores the values.
    enum Encoding : uint8_t { kFloats = 0, kBytes = 1, kShorts = 2 };

    VyrnKeyFrame() = default;
    /// With zero values, or with none when memory runs out.
    explicit VyrnKeyFrame(uint32_t count);

    int32_t getTime() const { return mTime; }
    const VyrnBuffer<float>& getValues() const { return mValues; }

    /// Takes at most as many values as the keyframe has; null leaves them. Quaternions are
    /// normalised.
    void set(int32_t time, const float* values, uint32_t count, uint32_t interpolation);

    /// Slope angles in radians, arriving and leaving. Does nothing unless both are given.
    bool setTangents(uint32_t count, const float* in, const float* out);
    /// The same in 16.16 fixed point.
    bool setTangents(uint32_t count, const int32_t* in, const int32_t* out);

    /// 0 where there is none.
    float getInTangent(uint32_t component) const { return tangentOf(mInTangents, component); }
    float getOutTangent(uint32_t component) const { return tangentOf(mOutTangents, component); }

    /// Reads the first four values as a quaternion.
    void normalize();

    /// False when memory runs out.
    bool copy(const VyrnKeyFrame& source);

    /// Reads the time, `count` values and, for kInterpolateCubic, as many slopes of either kind.
    bool loadMy(VyrnMyLoader* loader, uint32_t count, uint32_t interpolation);

    /// Quantised values are spread between bias and bias + scale. The two tables, which floats do
    /// not need, repeat when there are more values than entries.
    bool load(VyrnLoader* loader, Encoding encoding, uint32_t count, const VyrnBuffer<float>& bias,
              const VyrnBuffer<float>& scale);

private:
    static float tangentOf(const VyrnBuffer<float>& tangents, uint32_t component) {
        return component < tangents.size() ? tangents[component] : 0;
    }

    int32_t mTime = 0;
    VyrnBuffer<float> mValues;
    VyrnBuffer<float> mInTangents;
    VyrnBuffer<float> mOutTangents;
};
