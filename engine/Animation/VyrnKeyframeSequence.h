#pragma once

#include "Animation/VyrnKeyFrame.h"
#include "Scene/VyrnObject3D.h"

class VyrnRecordReader;
struct VyrnQuat;

enum VyrnRepeatMode : uint32_t {
    kRepeatConstant = 192, ///< The first and the last value hold beyond their keyframes.
    kRepeatLoop = 193,     ///< The sequence repeats, once per duration.
};

/// The keyframes of one animated value of any number of floats, which it owns. Times are
/// milliseconds of sequence time. An index that names no keyframe is ignored, and reads as time 0.
class VyrnKeyframeSequence : public VyrnObject3D {
public:
    VyrnKeyframeSequence();
    /// With zero keyframes at time 0; with fewer of them when memory runs out.
    VyrnKeyframeSequence(uint32_t keyframeCount, uint32_t componentCount, uint32_t interpolation);
    ~VyrnKeyframeSequence() override;

    /// Starts anew, with a valid range of all the keyframes. False when memory runs out.
    bool init(uint32_t keyframeCount, uint32_t componentCount, uint32_t interpolation,
              bool createKeyframes);

    /// Leaves the valid range as it is. Null values are zeros.
    bool addKeyframe(int32_t time, const float* values);

    /// Returns the keyframe's time, and copies its values unless `values` is null.
    virtual int32_t getKeyframe(uint32_t index, float* values) const;
    virtual void setKeyframe(uint32_t index, int32_t time, const float* values);
    virtual void setKeyframeTangents(uint32_t index, const float* in, const float* out);

    uint32_t getKeyframeCount() const { return mKeyframes.size(); }
    uint32_t getComponentCount() const { return mComponentCount; }
    uint32_t getInterpolation() const { return mInterpolation; }

    int32_t getDuration() const { return mDuration; }
    void setDuration(int32_t duration) { mDuration = duration; }

    /// A mode that is not a VyrnRepeatMode neither holds nor repeats.
    void setRepeatMode(uint32_t mode) { mRepeatMode = mode; }
    uint32_t getRepeatMode() const { return mRepeatMode; }
    bool isLooping() const { return mRepeatMode == kRepeatLoop; }

    /// The keyframes that sampling uses. The range runs forward and may wrap past the last one.
    void setValidRange(int32_t first, int32_t last) {
        mFirst = first;
        mLast = last;
    }
    int32_t getValidRangeFirst() const { return mFirst; }
    int32_t getValidRangeLast() const { return mLast; }

    /// Writes the value at that time and returns for how many milliseconds it holds: 0 on a
    /// keyframe, 1 between two. Writes nothing unless canBeSampled().
    virtual int32_t getSample(float time, float* out) const;

    /// Of the last keyframe stored, whatever the valid range.
    virtual int32_t getLastTime() const;

    /// Loops are not counted.
    virtual int32_t getCurrLoopIterator() const { return 0; }
    virtual int32_t getPrevLoopIterator() const { return 0; }

    /// Whether the valid range lies within the keyframes and the interpolation suits their values.
    bool canBeSampled() const;
    /// Whether, besides, there is a duration and the times in the range ascend within it.
    virtual bool isValidKeyframeSequence() const;

    /// The interpolations: the value at `s`, from 0 to 1, of the way from keyframe a to keyframe b.
    /// They and their steps below expect canBeSampled() and indices of the valid range.
    virtual void step(float* out, int32_t a) const;
    virtual void lerp(float* out, float s, int32_t a, int32_t b) const;
    virtual void spline(float* out, float s, int32_t a, int32_t b) const;
    virtual void slerp(float* out, float s, int32_t a, int32_t b) const;
    virtual void squad(float* out, float s, int32_t a, int32_t b) const;
    virtual void splineCubic(float* out, float s, int32_t a, int32_t b) const;

    /// The time until the next keyframe, which for the last is the first of the next loop.
    int64_t timeDelta(int32_t index) const;
    /// Make up for uneven spacing at the start and at the end of a segment.
    float incomingTangentScale(int32_t index) const;
    float outgoingTangentScale(int32_t index) const;
    float calculateTi(int32_t index, uint32_t component, float scale) const;
    static float hermite(float s, float p0, float p1, float t0, float t1);
    VyrnQuat Tangent(int32_t index) const;
    /// The inner control points at the start and at the end of a segment.
    VyrnQuat calAi(int32_t index, VyrnQuat tangent) const;
    VyrnQuat calBi(int32_t index, VyrnQuat tangent) const;

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;

private:
    int32_t timeOf(int32_t index) const { return mKeyframes[index]->getTime(); }
    const float* valuesOf(int32_t index) const { return mKeyframes[index]->getValues().data(); }
    VyrnQuat quaternionOf(int32_t index) const;
    /// The neighbours within the valid range, whose ends meet.
    int32_t next(int32_t index) const;
    int32_t previous(int32_t index) const;

    int32_t sampleConstant(double time, float* out) const;
    int32_t sampleLooping(float time, float* out) const;
    int32_t sampleWithinRange(double time, float* out) const;
    int32_t interpolate(float* out, float s, int32_t a, int32_t b) const;
    float tangentScale(int32_t index, int32_t segment) const;

    bool hasUsableComponentCount() const;
    bool rangeLiesWithin(uint32_t keyframeCount) const;
    /// Owns the keyframe from here on. One that is null or lacks its values is refused.
    bool append(VyrnKeyFrame* keyframe);
    void deleteKeyframes();
    /// `read(keyframe)` fills each in.
    template <typename Read>
    bool readKeyframes(VyrnRecordReader* reader, uint32_t count, Read read);
    bool readM3GKeyframes(VyrnLoader* loader, VyrnKeyFrame::Encoding encoding, uint32_t count);

    int32_t mFirst = 0;
    int32_t mLast = 0;
    uint32_t mRepeatMode = kRepeatConstant;
    int32_t mDuration = 0;
    uint32_t mInterpolation = 0;
    uint32_t mComponentCount = 0;
    /// Frames per second, in which the slopes of kInterpolateCubic are measured.
    uint32_t mFrameRate = 24;
    VyrnStl_Vector<VyrnKeyFrame*> mKeyframes;
};
