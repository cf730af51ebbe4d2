#include "Actions/dorv_RelativeAnimationAction.h"

#include <cmath>
#include <limits>

#include "Actions/dorv_AnimationPlayer.h"
#include "Actions/dorv_ClipTracks.h"
#include "Animation/VyrnAnimatedProperty.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Math/VyrnQuat.h"
#include "Scene/VyrnTransformable.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "vexo_IxNode.h"

namespace {

constexpr uint32_t kQuaternionSize = 4;

bool holdsOrientations(const VyrnKeyframeSequence* keys) {
    return keys && keys->getKeyframeCount() > 0 && keys->getComponentCount() == kQuaternionSize;
}

uint32_t findNearestKeyframe(const VyrnKeyframeSequence& keys, const VyrnQuat& orientation) {
    uint32_t nearest = 0;
    float leastDifference = std::numeric_limits<float>::max();
    for (uint32_t index = 0; index < keys.getKeyframeCount(); ++index) {
        float key[kQuaternionSize] = {};
        keys.getKeyframe(index, key);
        const float difference = 1 - std::abs(orientation.dot({key[0], key[1], key[2], key[3]}));
        if (difference < leastDifference) {
            leastDifference = difference;
            nearest = index;
        }
    }
    return nearest;
}

} // namespace

void dorv_RelativeAnimationAction::SetDependedDirection(long direction) {
    if (direction != 0) {
        mDependedDirection = direction;
    }
}

dorv_Result dorv_RelativeAnimationAction::Deserialize(vexo_IxNode* node) {
    SetDependedClipFileName(node->GetAttribute("depends_on"));
    SetDependedDirection(node->GetIntAttribute("depend_direction"));
    return dorv_PlayAnimationAction::Deserialize(node);
}

void dorv_RelativeAnimationAction::Init() {
    SetIsRelativeAnimation(true);
    dorv_PlayAnimationAction::Init();
    if (GetPlayer() && !mDependedClip.empty()) {
        mDepended.state = GetPlayer()->GetStateEx(mDependedClip);
        if (mDepended.state && (mDepended.turned.empty() || mDepended.moved.empty())) {
            FindAnimatedObjects();
        }
    }
}

void dorv_RelativeAnimationAction::ReleaseResources() {
    dorv_PlayAnimationAction::ReleaseResources();
    mDepended.Reset();
}

bool dorv_RelativeAnimationAction::IsContentChangeable(const dorv_AnimationState& state,
                                                       dorv_ClipTime delta, bool cyclic) const {
    if (!dorv_PlayAnimationAction::IsContentChangeable(state, delta, cyclic)) {
        return false;
    }
    return !mDepended.state || dorv_PlayAnimationAction::IsContentChangeable(
                                   *mDepended.state, GetDependedDelta(), true);
}

bool dorv_RelativeAnimationAction::AutoUpdate(const dorv_AnimationState& state, dorv_ClipTime delta,
                                              bool cyclic) {
    const bool ownUpdated = dorv_PlayAnimationAction::AutoUpdate(state, delta, cyclic);
    const bool dependedUpdated = mDepended.state && dorv_PlayAnimationAction::AutoUpdate(
                                                        *mDepended.state, GetDependedDelta(), true);
    return ownUpdated || dependedUpdated;
}

void dorv_RelativeAnimationAction::ChangePosition(vexo_time_t time, dorv_ClipTime delta,
                                                  bool cyclic) {
    dorv_PlayAnimationAction::ChangePosition(time, delta, cyclic);
    if (!mDepended.state) {
        return;
    }
    // The depended clip moves only in its own direction, round the loop if need be.
    const dorv_ClipTime lap = (mDependedDirection > 0 ? 1 : -1) * mDepended.state->GetDuration();
    dorv_ClipTime way = GetDependedDelta();
    if ((way < 0) != (lap < 0)) {
        way = (way % lap + lap) % lap;
    }
    mDepended.state->ChangePosition(time, way, cyclic);
    ShowDependedPosition();
}

void dorv_RelativeAnimationAction::SetPosition(vexo_time_t time, dorv_ClipTime position) {
    dorv_PlayAnimationAction::SetPosition(time, position);
    if (mDepended.state) {
        mDepended.state->SetPosition(time, GetDependedAnimationPosition());
        ShowDependedPosition();
    }
}

void dorv_RelativeAnimationAction::FillObjVector(const VyrnAnimationTrack& track,
                                                 Objects& objects) const {
    VyrnGroup* root = GetScene()->GetSceneModel()->GetModelInfo()->getRoot();
    if (const VyrnTransformable* object =
            dorv_VYRN_Utils::FindTransformable(root, track.getUserID())) {
        objects.push_back(object);
    }
}

void dorv_RelativeAnimationAction::FindAnimatedObjects() {
    GetPlayer()->GetStateEx(GetClipFileName());
    mDepended.turned.clear();
    mDepended.moved.clear();
    const VyrnAnimInfo* clip = GetPlayer()->GetAnimationInfo(GetClipFileName());
    dorv_ForEachTrack(clip, [this](const VyrnAnimationTrack& track) {
        if (track.getTargetProperty() == kAnimOrientation) {
            FillObjVector(track, mDepended.turned);
        } else if (track.getTargetProperty() == kAnimTranslation) {
            FillObjVector(track, mDepended.moved);
        }
    });
}

dorv_ClipTime dorv_RelativeAnimationAction::GetDependedAnimationPosition() const {
    if (mDepended.turned.empty() || !mDepended.state) {
        return 0;
    }
    const VyrnTransformable* turned = mDepended.turned[mDepended.turned.size() - 1];
    const VyrnKeyframeSequence* keys = nullptr;
    dorv_ForEachTrack(mDepended.state->GetAnimationInfo(), [&](const VyrnAnimationTrack& track) {
        if (track.getTargetProperty() == kAnimOrientation &&
            track.getUserID() == turned->getUserID() &&
            holdsOrientations(track.getKeyframeSequence())) {
            keys = track.getKeyframeSequence();
        }
    });
    if (!keys) {
        return 0;
    }
    const uint32_t count = keys->getKeyframeCount();
    const uint32_t nearest = findNearestKeyframe(*keys, turned->getOrientationQuat());
    return keys->getKeyframe((nearest + (mDependedDirection > 0 ? 1 : count - 1)) % count, nullptr);
}

dorv_ClipTime dorv_RelativeAnimationAction::GetDependedDelta() const {
    return GetDependedAnimationPosition() - mDepended.state->GetPosition();
}

void dorv_RelativeAnimationAction::ShowDependedPosition() const {
    GetPlayer()->SetAnimationPosition(mDependedClip, mDepended.state->GetPosition(), false);
}
