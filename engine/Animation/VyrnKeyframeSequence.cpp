/*
 * Builds, edits, duplicates and loads a sequence of keyframes, and checks whether it can be
 * sampled. Keyframes enter through one gate, append(), which guarantees that each holds at least
 * as many values as the sequence has components; readers copy that many without checking again.
 * The component count and the interpolation must therefore be set before keyframes are added. Both
 * loaders read the header fields first, check them against the keyframe count, and then share one
 * loop that reads the keyframes.
 */
#include "Animation/VyrnKeyframeSequence.h"

#include <algorithm>

#include "Animation/VyrnAnimatedProperty.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

constexpr uint32_t kMaxCubicComponents = 4;

} // namespace

VyrnKeyframeSequence::VyrnKeyframeSequence() {
    setType(Object3DType::kKeyframeSequence, "KEYFRAME_SEQUENCE");
}

VyrnKeyframeSequence::VyrnKeyframeSequence(uint32_t keyframeCount, uint32_t componentCount,
                                           uint32_t interpolation)
    : VyrnKeyframeSequence() {
    init(keyframeCount, componentCount, interpolation, true);
}

VyrnKeyframeSequence::~VyrnKeyframeSequence() {
    deleteKeyframes();
}

bool VyrnKeyframeSequence::init(uint32_t keyframeCount, uint32_t componentCount,
                                uint32_t interpolation, bool createKeyframes) {
    deleteKeyframes();
    mComponentCount = componentCount;
    mInterpolation = interpolation;
    // A count of 0 wraps round to a last index of -1, which rangeLiesWithin() refuses, so an empty
    // sequence is never sampled. The range covers the requested count even if fewer keyframes get
    // created, and sampling stays off until enough have been added.
    setValidRange(0, static_cast<int32_t>(keyframeCount - 1));
    bool complete = mKeyframes.reserve(keyframeCount);
    while (complete && createKeyframes && mKeyframes.size() < keyframeCount) {
        // Null values skip normalisation too, so new quaternion keyframes start as four zeros and
        // not as a unit rotation.
        complete = addKeyframe(0, nullptr);
    }
    return complete;
}

bool VyrnKeyframeSequence::addKeyframe(int32_t time, const float* values) {
    if (!append(new VyrnKeyFrame(mComponentCount))) {
        return false;
    }
    mKeyframes.back()->set(time, values, mComponentCount, mInterpolation);
    return true;
}

// The size check catches a keyframe whose constructor ran out of memory, which reports nothing
// itself. A refused keyframe is deleted here, so callers must not touch it after a false result.
bool VyrnKeyframeSequence::append(VyrnKeyFrame* keyframe) {
    if (keyframe && keyframe->getValues().size() >= mComponentCount &&
        mKeyframes.push_back(keyframe)) {
        return true;
    }
    delete keyframe;
    return false;
}

void VyrnKeyframeSequence::deleteKeyframes() {
    for (VyrnKeyFrame* keyframe : mKeyframes) {
        delete keyframe;
    }
    mKeyframes.reset();
}

int32_t VyrnKeyframeSequence::getKeyframe(uint32_t index, float* values) const {
    if (index >= mKeyframes.size()) {
        return 0;
    }
    if (values) {
        // The caller's array must have room for getComponentCount() floats. A keyframe may hold
        // more values than that, and the surplus is not copied.
        std::copy_n(mKeyframes[index]->getValues().begin(), mComponentCount, values);
    }
    return mKeyframes[index]->getTime();
}

// The order of times is not checked here. A time that breaks it shows up in
// isValidKeyframeSequence().
void VyrnKeyframeSequence::setKeyframe(uint32_t index, int32_t time, const float* values) {
    if (index < mKeyframes.size()) {
        mKeyframes[index]->set(time, values, mComponentCount, mInterpolation);
    }
}

void VyrnKeyframeSequence::setKeyframeTangents(uint32_t index, const float* in, const float* out) {
    if (index < mKeyframes.size()) {
        mKeyframes[index]->setTangents(mComponentCount, in, out);
    }
}

int32_t VyrnKeyframeSequence::getLastTime() const {
    return mKeyframes.empty() ? 0 : mKeyframes.back()->getTime();
}

bool VyrnKeyframeSequence::hasUsableComponentCount() const {
    if (mInterpolation == kInterpolateCubic) {
        return mComponentCount <= kMaxCubicComponents;
    }
    // Quaternion modes read four floats from every keyframe, so slerp with 3 components is
    // refused, while linear accepts 3.
    const uint32_t fewest = interpolatesQuaternions(mInterpolation) ? kQuaternionComponents : 0;
    return mComponentCount >= fewest && mComponentCount <= kMaxAnimatedComponents;
}

// The first index may be greater than the last, because the range can wrap, so the larger of the
// two is tested. With 5 keyframes the range 4 to 1 passes; with 4 it fails. No range passes for 0
// keyframes. Negative indices are ruled out before the cast, which would turn them into huge
// numbers.
bool VyrnKeyframeSequence::rangeLiesWithin(uint32_t keyframeCount) const {
    return mFirst >= 0 && mLast >= 0 &&
           static_cast<uint32_t>(std::max(mFirst, mLast)) < keyframeCount;
}

bool VyrnKeyframeSequence::canBeSampled() const {
    return rangeLiesWithin(mKeyframes.size()) && hasUsableComponentCount();
}

bool VyrnKeyframeSequence::isValidKeyframeSequence() const {
    // This check has to come before the walk: with a last index outside the keyframes, next()
    // would never reach it and the loop would not end.
    if (mDuration == 0 || !canBeSampled()) {
        return false;
    }
    // Walks in playing order, so a range of 3 to 1 among 5 keyframes visits 3, 4, 0 and 1, and
    // times must not fall across the wrap either. Equal times are allowed. A range of one keyframe
    // passes without a comparison.
    for (int32_t i = mFirst; i != mLast; i = next(i)) {
        const int32_t nextTime = timeOf(next(i));
        if (nextTime < timeOf(i) || nextTime > mDuration) {
            return false;
        }
    }
    return true;
}

VyrnObject3D* VyrnKeyframeSequence::createDuplicate() {
    VyrnKeyframeSequence* duplicate = duplicateOf(this);
    if (!duplicate) {
        return nullptr;
    }
    bool complete = duplicate->init(mKeyframes.size(), mComponentCount, mInterpolation, true);
    // Copies whole keyframes, with their slopes and any values beyond the component count.
    for (uint32_t i = 0; complete && i < mKeyframes.size(); ++i) {
        complete = duplicate->mKeyframes[i]->copy(*mKeyframes[i]);
    }
    if (!complete) {
        delete duplicate;
        return nullptr;
    }
    // Must follow init(), which resets the range to all the keyframes.
    duplicate->setValidRange(mFirst, mLast);
    duplicate->mRepeatMode = mRepeatMode;
    duplicate->mDuration = mDuration;
    duplicate->mFrameRate = mFrameRate;
    return duplicate;
}

// Expects the component count and the interpolation to be loaded already. The old keyframes go
// only after the stream has proved long enough for the new ones.
template <typename Read>
bool VyrnKeyframeSequence::readKeyframes(VyrnRecordReader* reader, uint32_t count, Read read) {
    // The least that a keyframe takes in any encoding: its time and a byte for each value.
    if (!reader->stream().require(count, sizeof(int32_t) + mComponentCount)) {
        return false;
    }
    deleteKeyframes();
    if (!mKeyframes.reserve(count)) {
        return reader->fail(kErrOutOfMemory);
    }
    while (mKeyframes.size() < count) {
        auto* keyframe = new VyrnKeyFrame;
        // A null keyframe skips the read and is refused by append(), which leads to the
        // out-of-memory result. After a failed read the keyframe does not belong to the sequence
        // yet, so it is deleted here.
        if (keyframe && !read(*keyframe)) {
            delete keyframe;
            return false;
        }
        if (!append(keyframe)) {
            return reader->fail(kErrOutOfMemory);
        }
        if (interpolatesQuaternions(mInterpolation)) {
            keyframe->normalize();
        }
    }
    return reader->ok();
}

bool VyrnKeyframeSequence::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    mInterpolation = stream.loadUInt32();
    setRepeatMode(stream.loadUInt32());
    mDuration = stream.loadInt32();
    mFirst = stream.loadInt32();
    mLast = stream.loadInt32();
    mComponentCount = stream.loadUInt32();
    const uint32_t count = stream.loadUInt32();
    // The frame rate is in the record only for this interpolation; reading it for others would
    // shift everything that follows.
    if (mInterpolation == kInterpolateCubic) {
        mFrameRate = stream.loadUInt32();
    }
    // An empty sequence loads successfully but cannot be sampled. The M3G loader below refuses a
    // count of 0 through its range check.
    if (count == 0) {
        return loader->ok();
    }
    if (!rangeLiesWithin(count) || !hasUsableComponentCount()) {
        return loader->fail();
    }
    return readKeyframes(loader, count, [&](VyrnKeyFrame& keyframe) {
        return keyframe.loadMy(loader, mComponentCount, mInterpolation);
    });
}

bool VyrnKeyframeSequence::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    mInterpolation = stream.loadUInt8();
    if (mInterpolation < kInterpolateLinear || mInterpolation > kInterpolateStep) {
        return loader->fail(kErrBadInterpolation);
    }
    setRepeatMode(stream.loadUInt8());
    if (mRepeatMode != kRepeatConstant && mRepeatMode != kRepeatLoop) {
        return loader->fail(kErrBadRepeatMode);
    }
    const auto encoding = static_cast<VyrnKeyFrame::Encoding>(stream.loadUInt8());
    mDuration = stream.loadInt32();
    if (mDuration <= 0) {
        return loader->fail(kErrBadDuration);
    }
    mFirst = stream.loadInt32();
    mLast = stream.loadInt32();
    mComponentCount = stream.loadUInt32();
    const uint32_t count = stream.loadUInt32();
    if (!rangeLiesWithin(count)) {
        return loader->fail(kErrBadValidRange);
    }
    if (encoding > VyrnKeyFrame::kShorts || !hasUsableComponentCount()) {
        return loader->fail();
    }
    if (!readM3GKeyframes(loader, encoding, count)) {
        return false;
    }
    // Held in 64 bits so that the byte count cannot wrap. Three pairs skip 24 bytes, while
    // 0x20000000 pairs would come to 0 in 32 bits.
    const uint64_t unusedPairs = loader->isVersion2() ? stream.loadUInt32() : 0;
    return stream.skip(unusedPairs * 2 * sizeof(uint32_t)) && loader->ok();
}

bool VyrnKeyframeSequence::readM3GKeyframes(VyrnLoader* loader, VyrnKeyFrame::Encoding encoding,
                                            uint32_t count) {
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t multiplier = loader->isVersion2() ? stream.loadUInt32() : 1;
    // A multiplier of 0 would leave keyframes without values. Asking for a byte per value also
    // bounds the product before it is computed in 32 bits below.
    if (multiplier == 0 || !stream.require(multiplier, mComponentCount)) {
        return loader->fail();
    }
    // Floats come without tables, so nothing is read for them. With 3 components and a multiplier
    // of 2, a keyframe stores six values, both tables have three entries, and sampling uses the
    // first three values.
    const uint32_t tableSize = encoding == VyrnKeyFrame::kFloats ? 0 : mComponentCount;
    const VyrnBuffer<float> bias = stream.loadVecValid(tableSize, 1);
    const VyrnBuffer<float> scale = stream.loadVecValid(tableSize, 1);
    // The tables must have loaded before any keyframe is read, because their sizes serve as
    // divisors there.
    return loader->ok() && readKeyframes(loader, count, [&](VyrnKeyFrame& keyframe) {
               return keyframe.load(loader, encoding, multiplier * mComponentCount, bias, scale);
           });
}
