/*
 * Holds one keyframe's time, values and optional slopes, and fills them from arrays or from either
 * of two record formats. The slopes have buffers of their own, which stay empty until set and then
 * read as 0. A failed allocation shows as a false result or, after construction, as a value buffer
 * that is too small.
 */
#include "Animation/VyrnKeyFrame.h"

#include <algorithm>

#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnQuat.h"

namespace {

// 65536 steps make 1 here, so 98304 becomes 1.5. The two units below divide by 255 and 65535
// instead, which lets the largest stored number reach the full scale.
constexpr float kFixedPointUnit = 1.52588e-5f;
constexpr float kByteUnit = 0.003921569f;
constexpr float kShortUnit = 1.5259022e-5f;

bool assignFixedPoint(VyrnBuffer<float>& floats, const int32_t* values, uint32_t count) {
    if (!floats.allocate(count)) {
        return false;
    }
    std::transform(values, values + count, floats.begin(),
                   [](int32_t value) { return static_cast<float>(value) * kFixedPointUnit; });
    return true;
}

} // namespace

VyrnKeyFrame::VyrnKeyFrame(uint32_t count) {
    static_cast<void>(mValues.allocateZeroed(count));
}

void VyrnKeyFrame::set(int32_t time, const float* values, uint32_t count, uint32_t interpolation) {
    mTime = time;
    if (!values) {
        return;
    }
    // When fewer values are given than the keyframe has, the rest keep what they held.
    std::copy_n(values, std::min(count, mValues.size()), mValues.begin());
    if (interpolatesQuaternions(interpolation)) {
        normalize();
    }
}

bool VyrnKeyFrame::setTangents(uint32_t count, const float* in, const float* out) {
    return in && out && mInTangents.assign(in, count) && mOutTangents.assign(out, count);
}

bool VyrnKeyFrame::setTangents(uint32_t count, const int32_t* in, const int32_t* out) {
    return in && out && assignFixedPoint(mInTangents, in, count) &&
           assignFixedPoint(mOutTangents, out, count);
}

void VyrnKeyFrame::normalize() {
    if (mValues.size() >= kQuaternionComponents) {
        VyrnQuat rotation(mValues.data());
        rotation.normalize();
        rotation.copyTo(mValues.data());
    }
}

bool VyrnKeyFrame::copy(const VyrnKeyFrame& source) {
    mTime = source.mTime;
    return mValues.assign(source.mValues) && mInTangents.assign(source.mInTangents) &&
           mOutTangents.assign(source.mOutTangents);
}

bool VyrnKeyFrame::loadMy(VyrnMyLoader* loader, uint32_t count, uint32_t interpolation) {
    VyrnStreamIterator& stream = loader->stream();
    mTime = stream.loadInt32();
    mValues = stream.loadArray<float>(count);
    if (interpolation == kInterpolateCubic) {
        mInTangents = stream.loadArray<float>(count);
        mOutTangents = stream.loadArray<float>(count);
    }
    return loader->ok();
}

bool VyrnKeyFrame::load(VyrnLoader* loader, Encoding encoding, uint32_t count,
                        const VyrnBuffer<float>& bias, const VyrnBuffer<float>& scale) {
    VyrnStreamIterator& stream = loader->stream();
    mTime = stream.loadInt32();
    // A value takes at least one byte in any encoding, so a count beyond the rest of the stream is
    // refused before memory is allocated for it.
    if (!stream.require(count)) {
        return false;
    }
    if (mValues.size() < count && !mValues.allocate(count)) {
        return loader->fail(kErrOutOfMemory);
    }
    if (encoding == kFloats) {
        stream.loadMATValid(count, mValues.data());
        return loader->ok();
    }
    const float unit = encoding == kBytes ? kByteUnit : kShortUnit;
    for (uint32_t k = 0; k < count; ++k) {
        const float steps = encoding == kBytes ? stream.loadUInt8() : stream.loadUInt16();
        // With bias 10 and scale 2, byte 0 gives 10, byte 51 gives 10.4 and byte 255 gives 12.
        // With three table entries and six values, value 4 uses entry 1. Neither table may be
        // empty here, since its size is the divisor.
        mValues[k] = bias[k % bias.size()] + steps * scale[k % scale.size()] * unit;
    }
    return loader->ok();
}
