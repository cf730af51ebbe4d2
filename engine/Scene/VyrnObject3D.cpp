/*
 * Files an object's animation tracks in one list per target property, and loads, copies, searches
 * and applies them through those lists. A list is created when its property gets a first track and
 * lasts until the destructor, even once emptied. Tracks are borrowed, except those marked for
 * deletion on removal, which are also entered in mOwnedTracks and deleted by way of it. Animating
 * blends each list into a weighted sum for the virtual updateProperty.
 */
#include "Scene/VyrnObject3D.h"

#include <algorithm>

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Scene/VyrnNode.h"

namespace {

constexpr int32_t kPropertyCount = kAnimLastProperty - kAnimFirstProperty + 1;

// A looping sequence never counts as played out, nor does a track that lacks a sequence or a
// controller.
bool hasPlayedOut(const VyrnAnimationTrack& track, int32_t worldTime) {
    const VyrnKeyframeSequence* sequence = track.getKeyframeSequence();
    const VyrnAnimationController* controller = track.getController();
    return sequence && !sequence->isLooping() && controller && controller->hasEndedAt(worldTime);
}

/// An empty sequence is not at fault: it is never sampled.
bool isFaulty(const VyrnKeyframeSequence* sequence) {
    return sequence && sequence->getKeyframeCount() > 0 && !sequence->isValidKeyframeSequence();
}

bool hasWrapped(const VyrnKeyframeSequence* sequence) {
    return sequence && sequence->isLooping() &&
           sequence->getPrevLoopIterator() != sequence->getCurrLoopIterator();
}

bool isPartOfAnimation(Object3DType type) {
    return type == Object3DType::kAnimationTrack || type == Object3DType::kKeyframeSequence ||
           type == Object3DType::kAnimationController;
}

} // namespace

void deleteObjects(VyrnObjectList& objects) {
    for (uint32_t i = objects.size(); i-- > 0;) {
        delete objects[i];
    }
    // The pointers dangle by now, so the list must drop them.
    objects.reset();
}

template <typename Visit>
void VyrnObject3D::forEachTrack(Visit visit) const {
    for (const TrackList* tracks : mTracks) {
        if (tracks) {
            std::for_each(tracks->begin(), tracks->end(), visit);
        }
    }
}

template <typename Predicate>
void VyrnObject3D::removeTracksIf(Predicate matches) {
    for (const TrackList* tracks : mTracks) {
        // Walking backwards means that a removal shifts only entries already visited, so none is
        // skipped.
        for (uint32_t i = tracks ? tracks->size() : 0; i-- > 0;) {
            if (matches(*(*tracks)[i])) {
                removeAnimationTrack((*tracks)[i]);
            }
        }
    }
}

VyrnObject3D::~VyrnObject3D() {
    for (VyrnAnimationTrack* track : mOwnedTracks) {
        delete track;
    }
    for (TrackList* tracks : mTracks) {
        delete tracks;
    }
}

bool VyrnObject3D::loadMy(VyrnMyLoader* loader) {
    mUserID = loader->stream().loadInt32();
    return loader->ok();
}

bool VyrnObject3D::load(VyrnLoader* loader) {
    mUserID = loader->stream().loadInt32();
    return loadTracks(loader) && loadUserParameters(loader);
}

bool VyrnObject3D::loadTracks(VyrnLoader* loader) {
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t count = stream.loadUInt32();
    const uint32_t unusedBytes = loader->isVersion2() ? sizeof(uint32_t) : 0;
    // Tracks on tracks could be chained until searching them overflows the stack.
    if (count > 0 && isPartOfAnimation(mType)) {
        return loader->fail();
    }
    // Checked before the loop, so a count the stream cannot satisfy fails before any track is
    // added: 3 tracks take 12 bytes, or 24 in version 2.
    if (!stream.require(count, sizeof(uint32_t) + unusedBytes)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        VyrnAnimationTrack* track = nullptr;
        if (!loader->readRequired(track, kErrUnresolvedTrack)) {
            return false;
        }
        stream.skip(unusedBytes);
        addAnimationTrack(track);
    }
    return loader->ok();
}

bool VyrnObject3D::loadUserParameters(VyrnLoader* loader) {
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t start = stream.getPosition();
    const int32_t count = stream.loadInt32();
    if (count <= 0) {
        return count == 0 ? loader->ok() : loader->fail();
    }
    for (int32_t i = 0; i < count; ++i) {
        stream.skip(sizeof(uint32_t));
        const uint32_t length = stream.loadUInt32();
        if (!loader->ok() || length >= stream.bytesLeft()) {
            return loader->fail();
        }
        stream.skip(length);
    }
    const uint32_t length = stream.getPosition() - start;
    // The loop above only measured the section; rewinding lets it be copied whole, count included.
    // One parameter with a 5-byte value gives 4 + 4 + 4 + 5 = 17 bytes.
    stream.setPosition(start);
    mOwnedUserParameters = stream.loadBuffer(length);
    mUserParameters = mOwnedUserParameters.data();
    if (loader->isVersion2()) {
        mActive = stream.loadUInt8() != 0;
    }
    return loader->ok();
}

VyrnObject3D* VyrnObject3D::duplicate() {
    VyrnObject3D* duplicate = createDuplicate();
    VyrnNode* node = getNodeObject();
    if (duplicate && node) {
        // Called on the source's node, and only once the whole copy exists, since a reference
        // cannot be led to a copy that is yet to be made.
        node->updateDuplicateReferences();
    }
    return duplicate;
}

void VyrnObject3D::copy(VyrnObject3D* source) {
    mUserID = source->mUserID;
    mUserObject = source->mUserObject;
    mUserParameters = source->mUserParameters;
    initAnimationTrackArray(static_cast<int32_t>(source->mTrackCount));
    source->forEachTrack([this](VyrnAnimationTrack* track) {
        // A track to delete on removal is left out, since both objects would enter it in
        // mOwnedTracks and delete it twice.
        if (!track->isDeletedOnRemoval()) {
            addAnimationTrack(track);
        }
    });
}

void VyrnObject3D::copyValues(VyrnObject3D* source) {
    mUserID = source->mUserID;
}

VyrnObject3D* VyrnObject3D::doFind(int32_t userID) {
    return mUserID == userID ? this : nullptr;
}

VyrnObjectList VyrnObject3D::findAll(Object3DType type) {
    VyrnObjectList found;
    doFindAll(type, found);
    // Merges neighbouring repeats only: A, A, B, A becomes A, B, A. The entries past the returned
    // end are leftovers, so the null removal stops there and the resize cuts them off.
    VyrnObject3D** end = std::unique(found.begin(), found.end());
    end = std::remove(found.begin(), end, nullptr);
    found.resize(static_cast<uint32_t>(end - found.begin()));
    return found;
}

void VyrnObject3D::doFindAll(Object3DType type, VyrnObjectList& found) {
    if (mType == type) {
        found.push_back(this);
    }
    forEachTrack([&](VyrnAnimationTrack* track) { track->doFindAll(type, found); });
}

int32_t VyrnObject3D::doGetReferences(VyrnObject3D** references) {
    int32_t count = 0;
    forEachTrack([&](VyrnAnimationTrack* track) { listReference(track, references, count); });
    return count;
}

int32_t VyrnObject3D::applyAnimation(int32_t worldTime) {
    int32_t validity = kValidForever;
    if (!mHasAnimation || !mActive) {
        return validity;
    }
    int32_t property = kAnimFirstProperty;
    for (const TrackList* tracks : mTracks) {
        // applyTracks reads the first element, so an empty list must not reach it. A failure
        // returns 0 at once, but properties handled earlier keep their new values.
        if (tracks && !tracks->empty() && !applyTracks(property, *tracks, worldTime, validity)) {
            return 0;
        }
        ++property;
    }
    return validity;
}

bool VyrnObject3D::applyTracks(int32_t property, const TrackList& tracks, int32_t worldTime,
                               int32_t& validity) {
    const VyrnAnimationTrack* first = tracks[0];
    if (isFaulty(first->getKeyframeSequence())) {
        return vyrnFail(kErrInvalidSequence);
    }
    // The first track sets the width for the whole list, clamped so that the loops below stay
    // inside sum and sample.
    const uint32_t count = std::min(first->getNumAnimatedComponents(), kMaxAnimatedComponents);
    float sum[kMaxAnimatedComponents];
    float sample[kMaxAnimatedComponents];
    float weightSum = 0;
    std::fill_n(sum, count, 0.0f);

    for (VyrnAnimationTrack* track : tracks) {
        float weight = 0;
        int32_t trackValidity = 0;
        // A track may have fewer components than the first, as with uniform and per-axis scales.
        std::fill_n(sample, count, 0.0f);
        if (!track->getContribution(worldTime, sample, weight, trackValidity)) {
            continue;
        }
        weightSum += weight;
        for (uint32_t k = 0; k < count; ++k) {
            sum[k] += weight * sample[k];
        }
        validity = std::min(validity, trackValidity);
        // The running sum is passed on after each contributing track, so the last call carries the
        // full blend, which is not divided by weightSum. Samples 4 and 8 with weights 0.25 and
        // 0.75 pass 1, then 1 + 6 = 7. Until the weights exceed zero, the property is not updated.
        if (weightSum > 0) {
            if (hasWrapped(track->getKeyframeSequence())) {
                resetAnimationTranslation();
            }
            updateProperty(property, sum, static_cast<int32_t>(count), true);
        }
    }
    return true;
}

VyrnObject3D::TrackList* VyrnObject3D::trackListOf(int32_t property) const {
    // A property below the first wraps to a huge unsigned slot, so the one comparison below
    // rejects both ends of the range.
    const uint32_t slot = static_cast<uint32_t>(property) - kAnimFirstProperty;
    return slot < mTracks.size() ? mTracks[slot] : nullptr;
}

VyrnObject3D::TrackList* VyrnObject3D::makeTrackList(int32_t property) {
    if (TrackList* tracks = trackListOf(property)) {
        return tracks;
    }
    const auto slot = static_cast<uint32_t>(property - kAnimFirstProperty);
    initAnimationTrackArray(kPropertyCount);
    // Grows only as far as the slot needs and never shrinks: a first track at slot 2 makes three
    // slots, and a later one at slot 0 keeps all three.
    if (!mTracks.resize(std::max(mTracks.size(), slot + 1))) {
        return nullptr;
    }
    mTracks[slot] = new TrackList;
    return mTracks[slot];
}

void VyrnObject3D::initAnimationTrackArray(int32_t slots) {
    if (slots > 0) {
        mTracks.reserve(static_cast<uint32_t>(slots));
    }
}

void VyrnObject3D::addAnimationTrack(VyrnAnimationTrack* track) {
    const int32_t property = track ? track->getTargetProperty() : 0;
    if (property < kAnimFirstProperty || property > kAnimLastProperty) {
        setLastError(kErrIncompatibleTrack);
        return;
    }
    TrackList* tracks = makeTrackList(property);
    if (tracks && tracks->contains(track)) {
        setLastError(kErrDuplicateTrack);
        return;
    }
    if (!tracks || !tracks->push_back(track)) {
        return;
    }
    if (track->isDeletedOnRemoval() && !mOwnedTracks.push_back(track)) {
        // Undoes the push above, as a track listed here but missing from mOwnedTracks would not be
        // deleted on removal. The count and mHasAnimation are updated only after both pushes
        // succeed.
        tracks->pop_back();
        return;
    }
    ++mTrackCount;
    mHasAnimation = true;
}

int32_t VyrnObject3D::addAnimationTrackWorldTime(VyrnAnimationTrack* track, int32_t worldTime) {
    addAnimationTrack(track);
    if (!track || !track->getKeyframeSequence()) {
        return worldTime;
    }
    // Reached even when the track was refused as a duplicate, which then restarts its controller.
    // A sequence whose last time is 1200, started at 5000, is active from 5000 to 6200.
    const int32_t end = wrappingAdd(worldTime, track->getKeyframeSequence()->getLastTime());
    if (VyrnAnimationController* controller = track->getController()) {
        controller->setPosition(0, worldTime);
        controller->setActiveInterval(worldTime, end);
    }
    return end;
}

VyrnAnimationTrack* VyrnObject3D::getAnimationTrack(uint32_t index) const {
    for (const TrackList* tracks : mTracks) {
        const uint32_t count = tracks ? tracks->size() : 0;
        if (index < count) {
            return (*tracks)[index];
        }
        // Turns the index into one relative to the next list. With lists of 2, 0 and 3 tracks,
        // index 3 becomes 1 and finds the second track of the third list.
        index -= count;
    }
    return nullptr;
}

void VyrnObject3D::removeAnimationTrack(VyrnAnimationTrack* track) {
    TrackList* tracks = track ? trackListOf(track->getTargetProperty()) : nullptr;
    if (!tracks || !tracks->remove(track)) {
        return;
    }
    --mTrackCount;
    // Membership in mOwnedTracks decides, not the track's present flag, and the track has left
    // both lists before it is deleted.
    if (mOwnedTracks.remove(track)) {
        delete track;
    }
}

void VyrnObject3D::removeAnimationTracks() {
    removeTracksIf([](const VyrnAnimationTrack&) { return true; });
    // Lets applyAnimation return at once. Removing tracks singly leaves the flag set, and
    // applyAnimation then skips the empty lists.
    mHasAnimation = false;
}

void VyrnObject3D::removeOldAnimationTracks(int32_t worldTime) {
    removeTracksIf([=](const VyrnAnimationTrack& track) { return hasPlayedOut(track, worldTime); });
}

void VyrnObject3D::removeOldBlendingAnimationTracks(int32_t worldTime) {
    removeTracksIf([=](const VyrnAnimationTrack& track) {
        return track.isDeletedOnRemoval() && hasPlayedOut(track, worldTime);
    });
}

bool VyrnObject3D::setEventFunctionCall(VYRN_EVENT_FUNCTION_TYPES kind, EventFunction function,
                                        void* userData) {
    if (kind < kEventUnused || kind > kEventAfterDraw) {
        return false;
    }
    // Kinds start at 1, so kEventBeforeDraw (2) lands in slot 1 and kEventAfterDraw (3) in slot 2,
    // the last of the array.
    mCallbacks[kind - kEventUnused] = {function, userData};
    return true;
}
