/*
 * Computes the value of a keyframe sequence at a given time. The repeat mode first decides how
 * times outside the keyframes are treated, then a search finds the segment and the fraction of the
 * way through it, and the interpolation mode blends its two ends. Neighbours are found with next()
 * and previous(), which stay within the valid range and join its ends, so the same tangent code
 * serves the inside of the range and the seam of a loop. Sampling changes no state.
 */
#include "Animation/VyrnKeyframeSequence.h"

#include <algorithm>

#include "Core/VyrnNumeric.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnQuat.h"

namespace {

/// A longer wait for the first keyframe is reported as endless.
constexpr double kLongestWait = 32767;
constexpr float kMillisecondsPerSecond = 1000;
constexpr int32_t kValidOnKeyframe = 0;
constexpr int32_t kValidWhileMoving = 1;

// A length of 0 arises when keyframes share a time; the fraction is then 0 instead of a division
// by zero.
float fractionOf(double part, double whole) {
    return whole == 0 ? 0 : static_cast<float>(part / whole);
}

/// A whole number of milliseconds. Going backwards, a loop starts at its end.
int32_t timeWithinLoop(float time, int32_t duration) {
    if (duration <= 0) {
        return 0;
    }
    // With a duration of 1000, 2300.7 gives 300 and -300 gives 700. Exactly -1000 gives 1000 and
    // not 0, so the result can equal the duration. Saturating first keeps a huge float from
    // overflowing the integer.
    if (time >= 0) {
        return static_cast<int32_t>(saturate<int64_t>(time) % duration);
    }
    return duration - static_cast<int32_t>(saturate<int64_t>(-time) % duration);
}

VyrnQuat logDiffOf(const VyrnQuat& from, const VyrnQuat& to) {
    VyrnQuat difference;
    difference.logDiff(from, to);
    return difference;
}

/// rotation x exp((first - second) / 2)
VyrnQuat controlPoint(VyrnQuat rotation, VyrnQuat first, const VyrnQuat& second) {
    first.sub(second);
    first.mulAccurate(0.5f);
    first.exp(first);
    rotation.mulAccurate(first);
    return rotation;
}

// Passes through p0 at s = 0 and p3 at s = 1. The initial slope is 3 * (p1 - p0), which is why the
// inner points are set a third of the segment away from its ends.
float bezier(float s, float p0, float p1, float p2, float p3) {
    return p0 + 3 * (p1 - p0) * s + (3 * p0 - 6 * p1 + 3 * p2) * s * s +
           (p3 - 3 * p2 + 3 * p1 - p0) * s * s * s;
}

} // namespace

// The end of the range is tested before the end of the array. Among 5 keyframes with a range of 3
// to 1, the order is 3, 4, 0, 1 and back to 3. In a range of one keyframe, it is its own
// neighbour.
int32_t VyrnKeyframeSequence::next(int32_t index) const {
    if (index == mLast) {
        return mFirst;
    }
    return static_cast<uint32_t>(index + 1) == mKeyframes.size() ? 0 : index + 1;
}

int32_t VyrnKeyframeSequence::previous(int32_t index) const {
    if (index == mFirst) {
        return mLast;
    }
    return (index == 0 ? static_cast<int32_t>(mKeyframes.size()) : index) - 1;
}

VyrnQuat VyrnKeyframeSequence::quaternionOf(int32_t index) const {
    return VyrnQuat(valuesOf(index));
}

int32_t VyrnKeyframeSequence::getSample(float time, float* out) const {
    // With nothing to sample, `out` keeps its contents and waiting would not change the answer,
    // hence the endless validity.
    if (!canBeSampled()) {
        return kValidForever;
    }
    switch (mRepeatMode) {
        case kRepeatConstant: return sampleConstant(time, out);
        case kRepeatLoop: return sampleLooping(time, out);
        default: return sampleWithinRange(time, out);
    }
}

int32_t VyrnKeyframeSequence::sampleConstant(double time, float* out) const {
    // Before the first keyframe its value holds until that keyframe is due: with the first at 500
    // and a time of 200, the result is 300. Double precision keeps the difference exact where a
    // float would round large times.
    const double wait = timeOf(mFirst) - time;
    if (wait > 0) {
        step(out, mFirst);
        return wait <= kLongestWait ? static_cast<int32_t>(wait) : kValidForever;
    }
    if (timeOf(mLast) <= time) {
        step(out, mLast);
        return kValidForever;
    }
    return sampleWithinRange(time, out);
}

int32_t VyrnKeyframeSequence::sampleLooping(float time, float* out) const {
    const double inLoop = timeWithinLoop(time, mDuration);
    const double lastTime = timeOf(mLast);
    // The length of the seam from the last keyframe to the first of the next loop. With a duration
    // of 1000 and keyframes from 100 to 800 it is 300: time 900 lies 100 / 300 of the way across,
    // and time 50 lies 250 / 300.
    const double gap = static_cast<double>(timeOf(mFirst)) + mDuration - lastTime;
    // The last keyframe needs its own case, because sampleWithinRange() matches only the starts of
    // segments and would fall back to the first keyframe.
    if (inLoop == lastTime) {
        step(out, mLast);
        return saturate(gap);
    }
    if (inLoop < timeOf(mFirst)) {
        return interpolate(out, fractionOf(mDuration - lastTime + inLoop, gap), mLast, mFirst);
    }
    if (inLoop > lastTime) {
        return interpolate(out, fractionOf(inLoop - lastTime, gap), mLast, mFirst);
    }
    return sampleWithinRange(inLoop, out);
}

int32_t VyrnKeyframeSequence::sampleWithinRange(double time, float* out) const {
    for (int32_t i = mFirst; i != mLast; i = next(i)) {
        const double start = timeOf(i);
        const double end = timeOf(next(i));
        if (start < time && time < end) {
            return interpolate(out, fractionOf(time - start, end - start), i, next(i));
        }
        if (time == start) {
            // Where keyframes share a time, the last of them wins, which makes a sudden jump
            // possible: with times 0, 500, 500 and 1000, time 500 gives the third keyframe.
            while (i != mLast && timeOf(next(i)) == timeOf(i)) {
                i = next(i);
            }
            step(out, i);
            return kValidOnKeyframe;
        }
    }
    // Reached when no segment contains the time, as with a range of one keyframe or a time outside
    // the range in a mode that neither holds nor repeats. A fraction of 0 stands on the first
    // keyframe.
    return interpolate(out, 0, mFirst, mLast);
}

int32_t VyrnKeyframeSequence::interpolate(float* out, float s, int32_t a, int32_t b) const {
    switch (mInterpolation) {
        case kInterpolateLinear: lerp(out, s, a, b); break;
        case kInterpolateSlerp: slerp(out, s, a, b); break;
        case kInterpolateSpline: spline(out, s, a, b); break;
        case kInterpolateSquad: squad(out, s, a, b); break;
        case kInterpolateStep: step(out, a); break;
        case kInterpolateCubic: splineCubic(out, s, a, b); break;
        // An unknown interpolation leaves `out` as it was.
        default: break;
    }
    return kValidWhileMoving;
}

void VyrnKeyframeSequence::step(float* out, int32_t a) const {
    std::copy_n(valuesOf(a), mComponentCount, out);
}

void VyrnKeyframeSequence::lerp(float* out, float s, int32_t a, int32_t b) const {
    const float* from = valuesOf(a);
    const float* to = valuesOf(b);
    for (uint32_t k = 0; k < mComponentCount; ++k) {
        out[k] = from[k] + (to[k] - from[k]) * s;
    }
}

void VyrnKeyframeSequence::spline(float* out, float s, int32_t a, int32_t b) const {
    // Both scales refer to the segment from a to b: it follows a and precedes b. Keyframe b must
    // therefore be the one after a.
    const float startScale = incomingTangentScale(a);
    const float endScale = outgoingTangentScale(b);
    for (uint32_t k = 0; k < mComponentCount; ++k) {
        out[k] = hermite(s, valuesOf(a)[k], valuesOf(b)[k], calculateTi(a, k, startScale),
                         calculateTi(b, k, endScale));
    }
}

void VyrnKeyframeSequence::slerp(float* out, float s, int32_t a, int32_t b) const {
    VyrnQuat to = quaternionOf(b);
    VyrnQuat rotation;
    rotation.slerp(s, quaternionOf(a), to, false);
    rotation.copyTo(out);
}

// The quaternion counterpart of spline(): the same scales correct the tangents for uneven spacing,
// and the tangents then shape the two inner control points.
void VyrnKeyframeSequence::squad(float* out, float s, int32_t a, int32_t b) const {
    VyrnQuat startTangent = Tangent(a);
    startTangent.mulAccurate(incomingTangentScale(a));
    VyrnQuat endTangent = Tangent(b);
    endTangent.mulAccurate(outgoingTangentScale(b));

    VyrnQuat rotation;
    rotation.squad(s, quaternionOf(a), calAi(a, startTangent), calBi(b, endTangent),
                   quaternionOf(b));
    rotation.copyTo(out);
}

void VyrnKeyframeSequence::splineCubic(float* out, float s, int32_t a, int32_t b) const {
    const auto milliseconds = static_cast<float>(int64_t{timeOf(b)} - timeOf(a));
    // The slopes are angles against an axis measured in frames. 500 ms at 24 frames per second are
    // 12 frames, so a third is 4 and an angle of 45 degrees moves the inner point by 4 units.
    const float frames = milliseconds * static_cast<float>(mFrameRate) / kMillisecondsPerSecond;
    const auto riseOverAThird = [frames](float angle) {
        return FXSin(angle) * (frames / 3 / FXCos(angle));
    };
    for (uint32_t k = 0; k < mComponentCount; ++k) {
        const float from = valuesOf(a)[k];
        const float to = valuesOf(b)[k];
        out[k] = bezier(s, from, from + riseOverAThird(mKeyframes[a]->getOutTangent(k)),
                        to - riseOverAThird(mKeyframes[b]->getInTangent(k)), to);
    }
}

int64_t VyrnKeyframeSequence::timeDelta(int32_t index) const {
    // Keyframes may lie further apart than a 32-bit difference reaches.
    const int64_t delta = int64_t{timeOf(next(index))} - timeOf(index);
    // The first keyframe lies earlier than the last, so the duration is added to reach the next
    // loop: 100 - 800 + 1000 = 300.
    return index == mLast ? delta + mDuration : delta;
}

float VyrnKeyframeSequence::incomingTangentScale(int32_t index) const {
    return tangentScale(index, index);
}

float VyrnKeyframeSequence::outgoingTangentScale(int32_t index) const {
    return tangentScale(index, previous(index));
}

float VyrnKeyframeSequence::tangentScale(int32_t index, int32_t segment) const {
    // Without repetition the ends have no neighbour beyond them. A scale of 0 cancels the tangent
    // that would otherwise be taken across the seam, and the curve starts and stops flat.
    if (mRepeatMode == kRepeatConstant && (index == mFirst || index == mLast)) {
        return 0;
    }
    const auto before = static_cast<double>(timeDelta(previous(index)));
    // With 100 ms before the keyframe and 300 ms after it, the scale is 0.5 for the earlier
    // segment and 1.5 for the later one. Even spacing gives 1 for both.
    return fractionOf(2.0 * static_cast<double>(timeDelta(segment)),
                      before + static_cast<double>(timeDelta(index)));
}

// Half the rise between the two neighbours, scaled to the segment. Neighbours of 2 and 10 give 4,
// which the scales 0.5 and 1.5 turn into 2 over 100 ms and 6 over 300 ms: the same speed on both
// sides, so the motion has no kink.
float VyrnKeyframeSequence::calculateTi(int32_t index, uint32_t component, float scale) const {
    const float rise = valuesOf(next(index))[component] - valuesOf(previous(index))[component];
    return scale * (rise * 0.5f);
}

// Yields p0 with slope t0 at s = 0 and p1 with slope t1 at s = 1. From 0 to 1 with flat ends, s =
// 0.25 gives 0.15625.
float VyrnKeyframeSequence::hermite(float s, float p0, float p1, float t0, float t1) {
    return p0 + t0 * s + (3 * p1 - 3 * p0 - 2 * t0 - t1) * s * s +
           (2 * p0 - 2 * p1 + t0 + t1) * s * s * s;
}

// Averages the logarithmic rotation to the next keyframe and the one from the previous, as
// calculateTi() halves the rise for plain values.
VyrnQuat VyrnKeyframeSequence::Tangent(int32_t index) const {
    VyrnQuat tangent = logDiffOf(quaternionOf(index), quaternionOf(next(index)));
    tangent.add(logDiffOf(quaternionOf(previous(index)), quaternionOf(index)));
    tangent.mulAccurate(0.5f);
    return tangent;
}

// The tangent comes first in the subtraction here and second in calBi(), because one control point
// lies after its keyframe and the other before. Where the tangent equals the rotation across the
// segment, the control point falls on the keyframe itself.
VyrnQuat VyrnKeyframeSequence::calAi(int32_t index, VyrnQuat tangent) const {
    const VyrnQuat rotation = quaternionOf(index);
    return controlPoint(rotation, tangent, logDiffOf(rotation, quaternionOf(next(index))));
}

VyrnQuat VyrnKeyframeSequence::calBi(int32_t index, VyrnQuat tangent) const {
    const VyrnQuat rotation = quaternionOf(index);
    return controlPoint(rotation, logDiffOf(quaternionOf(previous(index)), rotation), tangent);
}
