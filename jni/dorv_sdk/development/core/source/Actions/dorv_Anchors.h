#pragma once

#include "Actions/dorv_AnimationState.h"

/// The positions in a clip at which a motion may come to rest. Distances are signed.
class dorv_Anchors {
public:
    /// Where a clip stands, and how it ends.
    struct Place {
        dorv_ClipTime position;
        dorv_ClipTime duration;
        bool cyclic;
    };

    /// Goes from anchor to anchor in one direction, and adds up the way.
    class Walk {
    public:
        /// Only the sign of `direction` counts.
        Walk(const dorv_Anchors& anchors, const Place& start, dorv_ClipTime direction)
            : mAnchors(anchors), mPlace(start), mDirection(direction) {}

        /// False at the end of a clip that is not cyclic, and after kMaxSteps on one that is.
        bool Advance();
        dorv_ClipTime GetDistance() const { return mDistance; }

    private:
        /// Far more than any run needs, and few enough for one tick.
        static constexpr int kMaxSteps = 10000;

        const dorv_Anchors& mAnchors;
        Place mPlace;
        dorv_ClipTime mDirection;
        dorv_ClipTime mDistance = 0;
        int mSteps = 0;
    };

    /// Frames in any order; a negative one counts as 0.
    void AddAnchor_frame(long frame);
    bool IsEmpty() const { return mPositions.empty(); }
    bool IsAtAnchor(dorv_ClipTime position) const;

    /// The distance to the next anchor in the direction, or to the nearest for a direction of 0,
    /// and that anchor's index. Where there is none: 0, and the index is left alone.
    dorv_ClipTime GetDurationToNextAnchor(vexo_uint32& index, const Place& place,
                                          dorv_ClipTime direction) const;
    /// The distance over that many anchors; to the nearest for 0.
    dorv_ClipTime GetDurationByAnchorsDelta(const Place& place, dorv_ClipTime steps) const;
    /// The distance to the anchor that is nearest to `distance` away, and lies in that direction.
    dorv_ClipTime GetAccurateDuration(const Place& place, dorv_ClipTime distance) const;
    /// The two ends of a cyclic clip are one place: gives the end that has an anchor.
    dorv_ClipTime ChooseSideOfSeam(const Place& place) const;

private:
    dorv_ClipTime FindForward(vexo_uint32& index, const Place& place) const;
    dorv_ClipTime FindBackward(vexo_uint32& index, const Place& place) const;
    dorv_ClipTime FindNearest(vexo_uint32& index, const Place& place) const;
    vexo_uint32 CountBelow(dorv_ClipTime position) const;
    dorv_ClipTime GetReachable(vexo_uint32 index, const Place& place) const;
    vexo_uint32 GetLastIndex() const { return mPositions.size() - 1; }

    /// Ascending.
    vexo_OldVector<dorv_ClipTime> mPositions;
};
