#pragma once

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnAnimationTrack.h"

/// Calls `visit(const VyrnAnimationTrack&)` for each track of a clip, in file order. A null clip
/// has none.
template <typename Visitor>
void dorv_ForEachTrack(const VyrnAnimInfo* clip, Visitor&& visit) {
    if (!clip) {
        return;
    }
    for (const VyrnObject3D* object : clip->getObjects()) {
        if (object && object->getType() == Object3DType::kAnimationTrack) {
            visit(*static_cast<const VyrnAnimationTrack*>(object));
        }
    }
}
