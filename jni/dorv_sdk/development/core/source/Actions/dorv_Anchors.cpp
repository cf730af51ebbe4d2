/*
 * Works out how far a clip has to move to come to rest at an anchor, from a sorted list of
 * positions in milliseconds. FindForward, FindBackward and FindNearest each cover a single step by
 * binary search, and Walk chains such steps for the methods that cross several anchors or laps.
 * Distances are negative when going backward. Every search relies on the ascending order that
 * AddAnchor_frame maintains.
 */
#include "Actions/dorv_Anchors.h"

#include <algorithm>
#include <cstdlib>

#include "Player/dorv_Xml.h"

bool dorv_Anchors::Walk::Advance() {
    vexo_uint32 index = 0;
    const dorv_ClipTime step = mAnchors.GetDurationToNextAnchor(index, mPlace, mDirection);
    if (step == 0 || mSteps == kMaxSteps) {
        return false;
    }
    ++mSteps;
    mDistance += step;
    // Takes the anchor's own position, since adding the step could leave a cyclic clip. With a
    // duration of 1000, going from 900 to an anchor at 100 is a step of 200, but the new position
    // is 100, not 1100.
    mPlace.position = mAnchors.GetReachable(index, mPlace);
    return true;
}

void dorv_Anchors::AddAnchor_frame(long frame) {
    const dorv_ClipTime position = dorv_FramesToMs(std::max(frame, 0L));
    // Counts the anchors at or below the position, so a duplicate is kept and goes behind its
    // equal.
    const vexo_uint32 index = CountBelow(position + 1);
    if (mPositions.push_back(position)) {
        // Moves the appended value into its place: 10, 30, 40, 20 with index 1 becomes 10, 20, 30,
        // 40.
        std::rotate(mPositions.begin() + index, mPositions.end() - 1, mPositions.end());
    }
}

bool dorv_Anchors::IsAtAnchor(dorv_ClipTime position) const {
    return std::binary_search(mPositions.begin(), mPositions.end(), position);
}

dorv_ClipTime dorv_Anchors::GetDurationToNextAnchor(vexo_uint32& index, const Place& place,
                                                    dorv_ClipTime direction) const {
    if (IsEmpty()) {
        return 0;
    }
    if (direction == 0) {
        return FindNearest(index, place);
    }
    return direction > 0 ? FindForward(index, place) : FindBackward(index, place);
}

dorv_ClipTime dorv_Anchors::GetDurationByAnchorsDelta(const Place& place,
                                                      dorv_ClipTime steps) const {
    Walk walk(*this, place, steps);
    // Zero steps still make one move, which with a direction of 0 goes to the nearest anchor.
    dorv_ClipTime remaining = std::max<dorv_ClipTime>(std::abs(steps), 1);
    while (remaining > 0 && walk.Advance()) {
        --remaining;
    }
    return walk.GetDistance();
}

dorv_ClipTime dorv_Anchors::GetAccurateDuration(const Place& place, dorv_ClipTime distance) const {
    Walk walk(*this, place, distance);
    dorv_ClipTime shorter = 0;
    // Leaves the last anchor short of the target in `shorter` and the first at or past it in the
    // walk. From 0, with anchors at 100, 200 and 300 and a distance of 240, these are 200 and 300,
    // and 200 is returned as the nearer.
    while (std::abs(walk.GetDistance()) < std::abs(distance)) {
        shorter = walk.GetDistance();
        if (!walk.Advance()) {
            break;
        }
    }
    const dorv_ClipTime longer = walk.GetDistance();
    const bool shorterIsNearer = std::abs(shorter - distance) < std::abs(longer - distance);
    // A `shorter` of 0 means that no anchor was passed on the way, so the first one reached is
    // taken even if staying put would be nearer. A tie goes to the longer way.
    return shorter != 0 && shorterIsNearer ? shorter : longer;
}

dorv_ClipTime dorv_Anchors::ChooseSideOfSeam(const Place& place) const {
    if (!place.cyclic || IsEmpty()) {
        return place.position;
    }
    const bool atStart = mPositions[0] == 0;
    const bool atEnd = mPositions[GetLastIndex()] == place.duration;
    // With an anchor at both ends, or at neither, the position stays as it is.
    if (place.position == place.duration && atStart && !atEnd) {
        return 0;
    }
    return place.position == 0 && atEnd && !atStart ? place.duration : place.position;
}

dorv_ClipTime dorv_Anchors::FindForward(vexo_uint32& index, const Place& place) const {
    // Standing at the end counts as standing at the start. Otherwise an anchor at 0 would be found
    // at a distance of 0, and a Walk would stop there.
    const bool onSeam = place.cyclic && place.position == place.duration;
    const dorv_ClipTime position = onSeam ? 0 : place.position;
    // The + 1 passes over an anchor at the current position.
    const vexo_uint32 next = CountBelow(position + 1);
    if (next < mPositions.size()) {
        index = next;
        return GetReachable(index, place) - position;
    }
    if (!place.cyclic) {
        return 0;
    }
    index = 0;
    return place.duration + mPositions[index] - position;
}

dorv_ClipTime dorv_Anchors::FindBackward(vexo_uint32& index, const Place& place) const {
    const bool onSeam = place.cyclic && place.position == 0;
    const dorv_ClipTime position = onSeam ? place.duration : place.position;
    const vexo_uint32 below = CountBelow(position);
    if (below > 0) {
        index = below - 1;
        return GetReachable(index, place) - position;
    }
    if (!place.cyclic) {
        return 0;
    }
    index = GetLastIndex();
    // Goes back over the seam: from 50 to an anchor at 950 in a clip of 1000 it is 950 - 1000 - 50
    // = -100.
    return mPositions[index] - place.duration - position;
}

dorv_ClipTime dorv_Anchors::FindNearest(vexo_uint32& index, const Place& place) const {
    const vexo_uint32 last = GetLastIndex();
    // When all anchors lie behind, the count is one past the end, and the last anchor is used.
    const vexo_uint32 found = std::min(CountBelow(place.position), last);
    index = found;
    dorv_ClipTime nearest = mPositions[found] - place.position;
    const auto consider = [&](vexo_uint32 candidate, dorv_ClipTime lap) {
        const dorv_ClipTime distance = mPositions[candidate] + lap - place.position;
        if (std::abs(distance) < std::abs(nearest)) {
            nearest = distance;
            index = candidate;
        }
    };

    // The anchor found is the first that is not behind, so the one after it is never nearer.
    if (found > 0) {
        consider(found - 1, 0);
    }
    // The last anchor may be nearer across the seam. At 20 in a clip of 1000 with anchors at 300
    // and 950, the way ahead is 280 and the way back 950 - 1000 - 20 = -70.
    if (place.cyclic && found == 0) {
        consider(last, -place.duration);
    }
    if (place.cyclic && found == last) {
        consider(0, place.duration);
    }
    return nearest;
}

vexo_uint32 dorv_Anchors::CountBelow(dorv_ClipTime position) const {
    return static_cast<vexo_uint32>(
        std::lower_bound(mPositions.begin(), mPositions.end(), position) - mPositions.begin());
}

dorv_ClipTime dorv_Anchors::GetReachable(vexo_uint32 index, const Place& place) const {
    // In a clip that is not cyclic, an anchor beyond the end counts as the end itself.
    return place.cyclic ? mPositions[index] : std::min(mPositions[index], place.duration);
}
