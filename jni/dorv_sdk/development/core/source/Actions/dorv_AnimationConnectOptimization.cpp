/*
 * Collects a sorted list of keys for each clip, one for every property that a track animates, and
 * looks for keys shared with the clips added earlier.
 */
#include "Actions/dorv_AnimationConnectOptimization.h"

#include <algorithm>

#include "Actions/dorv_AnimationState.h"
#include "Actions/dorv_ClipTracks.h"
#include "Player/dorv_Log.h"
#include "vexo_StackTrace.h"

void dorv_AnimationConnectOptimization::AddClipState(dorv_AnimationState* state) {
    VEXO_TRACE(kLogScene);
    if (!state || !state->GetAnimationInfo()) {
        return;
    }
    Clip clip;
    clip.state = state;
    dorv_ForEachTrack(state->GetAnimationInfo(), [&clip](const VyrnAnimationTrack& track) {
        constexpr int64_t kKeysPerObject = int64_t{1} << 32;
        // The id fills the upper 32 bits and the property the lower ones. The unsigned cast keeps
        // a negative property from changing the id's half.
        clip.keys.push_back(track.getUserID() * kKeysPerObject +
                            static_cast<uint32_t>(track.getTargetProperty()));
    });
    std::sort(clip.keys.begin(), clip.keys.end());

    const auto isAnimated = [&clip](int64_t key) {
        return std::binary_search(clip.keys.begin(), clip.keys.end(), key);
    };
    for (const Clip& other : mClips) {
        // A state added twice is not reported as contradicting itself.
        if (other.state != state && std::any_of(other.keys.begin(), other.keys.end(), isAnimated)) {
            other.state->AddContradictedClipState(state);
            state->AddContradictedClipState(other.state);
        }
    }
    mClips.push_back(clip);
}
