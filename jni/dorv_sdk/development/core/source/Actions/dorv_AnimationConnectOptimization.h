#pragma once

#include "vexo_OldList.h"
#include "vexo_OldVector.h"

class dorv_AnimationState;

/// Finds the clips that contradict each other: those that animate the same property of the same
/// object.
class dorv_AnimationConnectOptimization {
public:
    /// Compares the clip with those added before, and tells both states of each contradiction. The
    /// state is borrowed.
    void AddClipState(dorv_AnimationState* state);

private:
    struct Clip {
        dorv_AnimationState* state = nullptr;
        /// Ascending; each joins an object's user id with a property.
        vexo_OldVector<int64_t> keys;
    };

    vexo_OldList<Clip> mClips;
};
