/*
 * Turns world time into sequence time and decides when a controller acts, treating the 32-bit
 * clock as a circle. Interval tests compare unsigned forward distances, so they hold across the
 * wrap, while positions run in a straight line from one reference pair of world and sequence time.
 * Loading, copying and the timed speed change all rewrite that pair.
 */
#include "Animation/VyrnAnimationController.h"

#include "Core/VyrnNumeric.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

constexpr float kLargestPlainWeight = 32767;
constexpr float kOverwhelmingWeight = 9.2233698e18f;

/// How far it is from one world time forward to another, across the wrap if need be.
uint32_t timeFromTo(int32_t from, int32_t to) {
    return static_cast<uint32_t>(to) - static_cast<uint32_t>(from);
}

} // namespace

int32_t worldSpanOf(float sequenceSpan, float speed) {
    return speed == 0 ? 0 : saturate(sequenceSpan / speed);
}

VyrnAnimationController::VyrnAnimationController() {
    setType(Object3DType::kAnimationController, "ANIMATION_CONTROLLER");
}

// From 100 to 50 the difference is -50, so never active. From 2147483600 to -2147483600 it wraps
// to 96, so the interval is active for 96 ms.
bool VyrnAnimationController::isNeverActive() const {
    // An end below the start may still lie ahead of it, on the other side of the wrap.
    return mEnd < mStart && wrappingSubtract(mEnd, mStart) < 0;
}

bool VyrnAnimationController::isActiveAt(int32_t worldTime) const {
    return isAlwaysActive() ||
           (!isNeverActive() && timeFromTo(mStart, worldTime) < timeFromTo(mStart, mEnd));
}

bool VyrnAnimationController::hasEndedAt(int32_t worldTime) const {
    // The inactive part of the circle is split halfway: nearer past the end counts as ended,
    // nearer before the start as still to come. For 100 to 200, time 300 has ended and time 50 has
    // not.
    return !isNeverActive() && !isActiveAt(worldTime) &&
           timeFromTo(mEnd, worldTime) < timeFromTo(worldTime, mStart);
}

float VyrnAnimationController::getPosition(int32_t worldTime) const {
    const auto elapsed = static_cast<float>(wrappingSubtract(worldTime, mReferenceWorldTime));
    return elapsed * mSpeed + mReferenceSequenceTime;
}

void VyrnAnimationController::setSpeed(float speed, int32_t worldTime) {
    // The position must be taken at the old speed, before mSpeed changes. Going from speed 1 to 2
    // at sequence and world time 1000 gives 2000 at world time 1500.
    setPosition(getPosition(worldTime), worldTime);
    mSpeed = speed;
}

void VyrnAnimationController::setWeight(float weight) {
    mWeightAsSet = weight;
    mWeight = weight > kLargestPlainWeight ? kOverwhelmingWeight : weight;
}

bool VyrnAnimationController::loadMy(VyrnMyLoader* loader) {
    return VyrnObject3D::loadMy(loader) && readTiming(loader->stream(), false);
}

bool VyrnAnimationController::load(VyrnLoader* loader) {
    return VyrnObject3D::load(loader) && readTiming(loader->stream(), true);
}

bool VyrnAnimationController::readTiming(VyrnStreamIterator& stream, bool validate) {
    const auto readFloat = [&] { return validate ? stream.loadFloatValid() : stream.loadFloat(); };
    mSpeed = readFloat();
    setWeight(readFloat());
    mStart = stream.loadInt32();
    mEnd = stream.loadInt32();
    mReferenceSequenceTime = readFloat();
    mReferenceWorldTime = stream.loadInt32();
    return !stream.failed();
}

void VyrnAnimationController::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto& other = *static_cast<VyrnAnimationController*>(source);
    setActiveInterval(other.mStart, other.mEnd);
    setPosition(other.mReferenceSequenceTime, other.mReferenceWorldTime);
    // Passing the weight as set lets setWeight derive the effective one again.
    setWeight(other.mWeightAsSet);
    mSpeed = other.mSpeed;
    mPlaying = other.mPlaying;
    mHoldAtEnds = other.mHoldAtEnds;
}
