/*
 * Ties a keyframe sequence to one property and, for a world time, yields the sampled value, its
 * weight and how long the result stays valid. The controller first decides whether the track acts
 * and which sequence time to show, then the sequence fills in the value. A sequence is accepted
 * only when its component count suits the property, and a refused one leaves a new track without a
 * sequence, so that it contributes nothing. Both loaders read the sequence before the property,
 * because that check needs the two together.
 */
#include "Animation/VyrnAnimationTrack.h"

#include <algorithm>

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

/// Properties that take values of either of two sizes, or of one.
struct ComponentRule {
    int32_t firstProperty;
    int32_t lastProperty;
    uint32_t count;
    // Defaulting to `count` makes a rule with three values accept a single size.
    uint32_t otherCount = count;
};

// Ranges include both ends and do not overlap. A property without a rule is refused, unless
// checkComponentSizeCompatibility handles it before the table, as it does kAnimMorphWeights and
// kAnimSpare282. kAnimSpare284 has no row of its own but lies between kAnimDepthClear and
// kAnimStencilClear, so it takes one value.
constexpr ComponentRule kComponentRules[] = {
    {kAnimAlpha, kAnimAlpha, 1},
    {kAnimAmbientColor, kAnimColor, 3},
    {kAnimCrop, kAnimCrop, 2, 4},
    {kAnimDensity, kAnimDensity, 1},
    {kAnimDiffuseColor, kAnimEmissiveColor, 3},
    {kAnimFarDistance, kAnimIntensity, 1},
    {kAnimNearDistance, kAnimNearDistance, 1},
    {kAnimOrientation, kAnimOrientation, 4},
    {kAnimPickability, kAnimPickability, 1},
    {kAnimScale, kAnimScale, 1, 3},
    {kAnimShininess, kAnimShininess, 1},
    {kAnimSpecularColor, kAnimSpecularColor, 3},
    {kAnimSpotAngle, kAnimSpotExponent, 1},
    {kAnimTranslation, kAnimTranslation, 3},
    {kAnimVisibility, kAnimVisibility, 1},
    {kAnimSpare277, kAnimSpare278, 1, 2},
    {kAnimSpare279, kAnimSpare279, 1},
    {kAnimSpare280, kAnimSpare280, 6},
    {kAnimSpare281, kAnimSpare281, 4},
    {kAnimDepthClear, kAnimStencilClear, 1},
    {kAnimSpare288, kAnimSpare288, 3},
    {kAnimTranslationX, kAnimActiveAppearance, 1},
};

/// kAnimSpare282 takes any number of groups of this size.
constexpr uint32_t kSpareGroupSize = 13;

/// In extended M3G bodies these ids are the types of shader uniforms, and a flag follows them.
constexpr int32_t kFirstUniformProperty = 320;
constexpr int32_t kLastUniformProperty = 337;

int32_t readM3GProperty(VyrnLoader& loader) {
    VyrnStreamIterator& stream = loader.stream();
    if (!loader.isVersion2()) {
        const int32_t property = stream.loadInt32();
        if (property < kAnimFirstProperty || property > kAnimVisibility) {
            // The value is still returned, and initRead then gives up because the loader is no
            // longer ok.
            loader.fail();
        }
        return property;
    }
    const int32_t property = stream.loadUInt16();
    // The flag byte exists only for these ids, so the range must be tested before reading it, or
    // the bytes that follow would be misread. The ids have no component rule, so their tracks load
    // but never contribute.
    if (property >= kFirstUniformProperty && property <= kLastUniformProperty &&
        stream.loadUInt8() > 1) {
        loader.note(kErrPastEndOfData);
    }
    return property;
}

/// A property that the sequence cannot animate leaves a track that never contributes, which
/// fails neither its record nor the load.
bool initRead(VyrnAnimationTrack& track, VyrnRecordReader& loader, VyrnKeyframeSequence* sequence,
              int32_t property) {
    // A read that already failed must stop here, before its meaningless property is judged as an
    // incompatible one.
    if (!loader.ok()) {
        return false;
    }
    if (!track.init(sequence, property)) {
        loader.note(kErrIncompatibleTrack);
    }
    return true;
}

} // namespace

VyrnAnimationTrack::VyrnAnimationTrack() {
    setType(Object3DType::kAnimationTrack, "ANIMATION_TRACK");
}

VyrnAnimationTrack::VyrnAnimationTrack(VyrnKeyframeSequence* sequence, int32_t property)
    : VyrnAnimationTrack() {
    // The result is dropped; a refused pair shows only in getNumAnimatedComponents, which then
    // gives 0.
    init(sequence, property);
}

bool VyrnAnimationTrack::init(VyrnKeyframeSequence* sequence, int32_t property) {
    // Both conditions are checked before anything is assigned, so a refused call leaves the
    // earlier property and sequence in place.
    if (!sequence || !checkComponentSizeCompatibility(property, sequence->getComponentCount())) {
        return vyrnFail(kErrIncompatibleTrack);
    }
    mProperty = property;
    mSequence = sequence;
    return true;
}

bool VyrnAnimationTrack::checkComponentSizeCompatibility(int32_t property, uint32_t components) {
    // This comes first so that it also bounds the two open-ended properties below: morph weights
    // take 1 to 256 values, and kAnimSpare282 at most 247, which is 19 groups of 13.
    if (components > kMaxAnimatedComponents) {
        return false;
    }
    if (property == kAnimMorphWeights) {
        return components > 0;
    }
    if (property == kAnimSpare282) {
        return components % kSpareGroupSize == 0;
    }
    for (const ComponentRule& rule : kComponentRules) {
        if (property >= rule.firstProperty && property <= rule.lastProperty) {
            return components == rule.count || components == rule.otherCount;
        }
    }
    return false;
}

uint32_t VyrnAnimationTrack::getNumAnimatedComponents() const {
    return mSequence ? mSequence->getComponentCount() : 0;
}

// `out` needs room for getNumAnimatedComponents floats and is written only when the result is
// true. On false the weight is 0, and the validity tells when to ask again.
bool VyrnAnimationTrack::getContribution(int32_t worldTime, float* out, float& weight,
                                         int32_t& validity) {
    weight = 0;
    validity = kValidForever;
    if (!mController) {
        return false;
    }
    // From here on the held time replaces the world time, so a held track passes the test for
    // being active.
    const int32_t time = heldTime(worldTime);
    if (!mController->isActiveAt(time) || !mSequence || !mSequence->canBeSampled()) {
        validity = idleValidity(time);
        return false;
    }
    validity = sample(mController->getPosition(time), out);
    const int32_t timeLeft = wrappingSubtract(mController->getActiveIntervalEnd(), time);
    if (timeLeft > 0) {
        // The value must not outlive the interval: if the sequence promises 500 ms but only 200
        // are left, the validity is 200. With no time left, as when an always active controller is
        // past its equal ends, there is nothing to cap.
        validity = std::min(validity, timeLeft);
    }
    weight = mController->getWeight();
    return true;
}

int32_t VyrnAnimationTrack::heldTime(int32_t worldTime) const {
    if (!mController->holdsAtEnds() || !mSequence || mSequence->isLooping()) {
        return worldTime;
    }
    const int32_t start = mController->getActiveIntervalStart();
    const int32_t end = mController->getActiveIntervalEnd();
    if (wrappingSubtract(worldTime, end) > 0) {
        // The end itself lies outside the interval, so the last value held is the one just before
        // it. With an end of 1000, world time 1500 is sampled at 999.
        return wrappingSubtract(end, 1);
    }
    return wrappingSubtract(worldTime, start) < 0 ? start : worldTime;
}

// With a start at 1000, asking at 400 gives 600.
int32_t VyrnAnimationTrack::idleValidity(int32_t worldTime) const {
    const int32_t wait = wrappingSubtract(mController->getActiveIntervalStart(), worldTime);
    if (wait > 0) {
        return wait;
    }
    // Being active here means that the sequence is missing or cannot be sampled yet, so the track
    // is asked again after 1 ms. Otherwise no start lies ahead and the answer stands.
    return mController->isActiveAt(worldTime) ? 1 : kValidForever;
}

int32_t VyrnAnimationTrack::sample(float sequenceTime, float* out) {
    const int32_t first = mSequence->getValidRangeFirst();
    const int32_t last = mSequence->getValidRangeLast();
    if (mDeleteOnRemoval) {
        // Such a track samples only the first two keyframes, or the single one there is.
        mSequence->setValidRange(0, mSequence->getKeyframeCount() > 1 ? 1 : 0);
    }
    // Clearing the output first keeps the caller's old values out of any component that getSample
    // does not write.
    std::fill_n(out, mSequence->getComponentCount(), 0.0f);
    const int32_t validity = mSequence->getSample(sequenceTime, out);
    // Tracks can share a sequence, as copies do, so the narrowed range must not stay behind for
    // the others.
    mSequence->setValidRange(first, last);
    return validity;
}

bool VyrnAnimationTrack::loadMy(VyrnMyLoader* loader) {
    VyrnKeyframeSequence* sequence = nullptr;
    // The sequence is required and stays in a local until init accepts it; the controller may be
    // absent, and the track is then idle.
    if (!VyrnObject3D::loadMy(loader) || !loader->readRequired(sequence) ||
        !loader->readOptional(mController)) {
        return false;
    }
    const int32_t property = loader->stream().loadInt32();
    return initRead(*this, *loader, sequence, property);
}

bool VyrnAnimationTrack::load(VyrnLoader* loader) {
    VyrnKeyframeSequence* sequence = nullptr;
    if (!VyrnObject3D::load(loader) || !loader->readRequired(sequence) ||
        !loader->readOptional(mController)) {
        return false;
    }
    // Apart from this read the steps match loadMy, but the width and the permitted range of the
    // property depend on the M3G version.
    const int32_t property = readM3GProperty(*loader);
    return initRead(*this, *loader, sequence, property);
}

void VyrnAnimationTrack::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    const auto& other = *static_cast<VyrnAnimationTrack*>(source);
    mProperty = other.mProperty;
    // The sequence and controller are shared with the source, not duplicated, so a change to
    // either shows in both tracks. The pair was accepted by the source's init and needs no second
    // check.
    mSequence = other.mSequence;
    mController = other.mController;
}

VyrnObject3D* VyrnAnimationTrack::doFind(int32_t userID) {
    if (VyrnObject3D* found = VyrnObject3D::doFind(userID)) {
        return found;
    }
    // The track's own match wins, then one under the sequence, then one under the controller.
    VyrnObject3D* found = findIn(mSequence, userID);
    return found ? found : findIn(mController, userID);
}

void VyrnAnimationTrack::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnObject3D::doFindAll(type, found);
    findAllIn(mSequence, type, found);
    findAllIn(mController, type, found);
}

int32_t VyrnAnimationTrack::doGetReferences(VyrnObject3D** references) {
    // The count carries on from the base class's entries, so the sequence and controller are
    // listed after them.
    int32_t count = VyrnObject3D::doGetReferences(references);
    listReference(mSequence, references, count);
    listReference(mController, references, count);
    return count;
}
