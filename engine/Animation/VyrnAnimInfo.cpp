#include "Animation/VyrnAnimInfo.h"

#include <algorithm>

#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnError.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnMyLoader.h"

namespace {

/// The sequence time whose value a blended start holds.
constexpr float kOpeningPoseTime = 2;

VyrnAnimationTrack* asTrack(VyrnObject3D* object) {
    const bool isTrack = object->getType() == Object3DType::kAnimationTrack;
    return isTrack ? static_cast<VyrnAnimationTrack*>(object) : nullptr;
}

VyrnKeyframeSequence* asSequence(VyrnObject3D* object) {
    const bool isSequence = object->getType() == Object3DType::kKeyframeSequence;
    return isSequence ? static_cast<VyrnKeyframeSequence*>(object) : nullptr;
}

VyrnObject3D* targetOf(const VyrnAnimationTrack* track, const VyrnModelInfo& model) {
    return track ? model.find(static_cast<uint32_t>(track->getUserID())) : nullptr;
}

/// Calls `visit(track, target)` for every track of a clip whose object the model has.
template <typename Visit>
void forEachTarget(const VyrnObjectList& clip, const VyrnModelInfo& model, Visit visit) {
    for (VyrnObject3D* object : clip) {
        VyrnAnimationTrack* track = asTrack(object);
        if (VyrnObject3D* target = targetOf(track, model)) {
            visit(*track, *target);
        }
    }
}

void holdOpeningPose(const VyrnKeyframeSequence& sequence, VyrnKeyframeSequence& pose,
                     int32_t blendTime) {
    float values[kMaxAnimatedComponents] = {};
    sequence.getSample(kOpeningPoseTime, values);
    pose.setDuration(std::max(blendTime, 1));
    pose.setKeyframe(0, 0, values);
    pose.setKeyframe(1, pose.getDuration(), values);
}

} // namespace

VyrnAnimInfo* VyrnAnimInfo::createFromFile(const char* name) {
    const int32_t pendingError = getLastError();
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    auto* clip = new VyrnAnimInfo;
    if (loader && clip && loader->loadClip(name, clip)) {
        return clip;
    }
    delete clip;
    setLastError(pendingError);
    return nullptr;
}

void VyrnAnimInfo::free() {
    deleteObjects(mOpeningPoses);
    mObjects.resize(mObjects.size() - mSharedCount);
    mSharedCount = 0;
    deleteObjects(mObjects);
    mName.clear();
}

void VyrnAnimInfo::measureDuration() {
    mClip.duration = 0;
    for (VyrnObject3D* object : mObjects) {
        if (const VyrnKeyframeSequence* sequence = asSequence(object)) {
            mClip.duration = std::max(mClip.duration, sequence->getDuration());
        }
    }
}

int32_t VyrnAnimInfo::getEndTime(int32_t startTime, float speed) const {
    return wrappingAdd(startTime, worldSpanOf(static_cast<float>(mClip.duration), speed));
}

void VyrnAnimInfo::schedule(int32_t worldTime, bool loop, float speed) {
    const int32_t start = wrappingAdd(worldTime, mClip.start);
    mPlayController.setSpeed(speed);
    mPlayController.setPosition(0, worldTime);
    if (loop) {
        mPlayController.setActiveInterval(start, start);
    } else if (speed != 0) {
        mPlayController.setActiveInterval(start, getEndTime(worldTime, speed));
    }
}

bool VyrnAnimInfo::connectClipToModel(VyrnModelInfo* model, int32_t worldTime, bool relative,
                                      bool loop, float speed, bool removeOld) {
    if (!model) {
        return false;
    }
    schedule(worldTime, loop, speed);
    if (model->getCurrentClip() != this) {
        mLoop = loop;
        mRelative = relative;
        mSpeed = speed;
        model->setCurrentClip(this);
        setLoopMode(loop);
        return attachTracks(*model, worldTime, removeOld);
    }
    if (relative != mRelative) {
        forEachTarget(mObjects, *model, [=](VyrnAnimationTrack&, VyrnObject3D& target) {
            target.setRelativeAnimation(relative);
        });
    }
    if (loop != mLoop || relative != mRelative || speed != mSpeed) {
        setLoopMode(loop);
    }
    return true;
}

bool VyrnAnimInfo::attachTracks(VyrnModelInfo& model, int32_t worldTime, bool removeOld) {
    for (VyrnObject3D* object : mObjects) {
        VyrnAnimationTrack* track = asTrack(object);
        if (!track) {
            continue;
        }
        VyrnObject3D* target = targetOf(track, model);
        if (!target) {
            return false;
        }
        if (removeOld) {
            target->removeOldAnimationTracks(worldTime);
        }
        attach(*track, *target);
        target->setRelativeAnimation(mRelative);
    }
    return true;
}

void VyrnAnimInfo::attach(VyrnAnimationTrack& track, VyrnObject3D& target) {
    track.setController(&mPlayController);
    target.addAnimationTrack(&track);
    // The target may hold the track from an earlier connect, which is no failure here.
    setLastError(kErrNone);
}

bool VyrnAnimInfo::connectBlendedClipToModel(VyrnModelInfo* model, int32_t worldTime,
                                             int32_t blendTime, bool loop, float speed) {
    if (!model || model->isEmpty()) {
        return false;
    }
    const VyrnAnimInfo* current = model->getCurrentClip();
    if (current && current != this) {
        scheduleAfterBlend(worldTime, blendTime, loop, speed);
    } else {
        schedule(worldTime, loop, speed);
        idleBlendController(speed);
    }
    if (current == this) {
        forEachTarget(mObjects, *model, [](VyrnAnimationTrack& track, VyrnObject3D& target) {
            target.resetAnimationTrack(&track);
        });
        return true;
    }
    if (!current) {
        mPlayController.setPosition(0, wrappingAdd(worldTime, mClip.start));
    }
    setLoopMode(loop);
    model->setCurrentClip(this);
    return attachBlendedTracks(*model, worldTime, blendTime);
}

void VyrnAnimInfo::scheduleAfterBlend(int32_t worldTime, int32_t blendTime, bool loop,
                                      float speed) {
    const int32_t blendSpan = worldSpanOf(static_cast<float>(blendTime), speed);
    const int32_t blendStart = wrappingAdd(worldTime, mClip.start);
    const int32_t blendEnd = wrappingAdd(blendStart, blendSpan);

    mPlayController.setSpeed(speed, worldTime);
    if (speed != 0) {
        mPlayController.setPosition(0, blendEnd);
    }
    if (loop) {
        mPlayController.setActiveInterval(0, 0);
    } else if (speed != 0) {
        mPlayController.setActiveInterval(blendEnd,
                                          getEndTime(wrappingAdd(worldTime, blendSpan), speed));
    }

    // An interval without length would be active for ever.
    if (blendSpan == 0) {
        idleBlendController(speed);
        return;
    }
    mBlendController.setSpeed(speed);
    mBlendController.setPosition(0, worldTime);
    mBlendController.setActiveInterval(blendStart, blendEnd);
}

void VyrnAnimInfo::idleBlendController(float speed) {
    mBlendController.setActiveInterval(0, -1);
    mBlendController.setPosition(0, 0);
    mBlendController.setSpeed(speed);
}

bool VyrnAnimInfo::attachBlendedTracks(VyrnModelInfo& model, int32_t worldTime, int32_t blendTime) {
    removeBlendTracks(model);
    for (uint32_t i = 0; i < mObjects.size(); ++i) {
        VyrnAnimationTrack* track = asTrack(mObjects[i]);
        VyrnObject3D* target = targetOf(track, model);
        if (!target) {
            continue;
        }
        target->removeOldAnimationTracks(worldTime);
        attach(*track, *target);
        const VyrnKeyframeSequence* sequence = track->getKeyframeSequence();
        const bool blends = blendTime != 0 && sequence && sequence->getKeyframeCount() > 1;
        if (blends && !attachBlendTrack(i, *target, blendTime)) {
            return false;
        }
    }
    return true;
}

bool VyrnAnimInfo::attachBlendTrack(uint32_t index, VyrnObject3D& target, int32_t blendTime) {
    const VyrnAnimationTrack& track = *asTrack(mObjects[index]);
    if (!mOpeningPoses.resize(mObjects.size())) {
        return false;
    }
    if (!mOpeningPoses[index]) {
        mOpeningPoses[index] =
            new VyrnKeyframeSequence(2, track.getNumAnimatedComponents(), kInterpolateStep);
    }
    auto* pose = static_cast<VyrnKeyframeSequence*>(mOpeningPoses[index]);
    auto* blendTrack = pose ? new VyrnAnimationTrack(pose, track.getTargetProperty()) : nullptr;
    if (!blendTrack) {
        return false;
    }
    holdOpeningPose(*track.getKeyframeSequence(), *pose, blendTime);
    blendTrack->setUserID(track.getUserID());
    blendTrack->setDeleteOnRemoval(true);
    blendTrack->setController(&mBlendController);

    const uint32_t trackCount = target.getAnimationTrackCount();
    target.addAnimationTrack(blendTrack);
    if (target.getAnimationTrackCount() == trackCount) {
        delete blendTrack;
        return false;
    }
    return true;
}

void VyrnAnimInfo::removeBlendTracks(VyrnModelInfo& model) {
    if (mOpeningPoses.empty()) {
        return;
    }
    forEachTarget(mObjects, model, [this](VyrnAnimationTrack&, VyrnObject3D& target) {
        for (uint32_t i = target.getAnimationTrackCount(); i-- > 0;) {
            VyrnAnimationTrack* held = target.getAnimationTrack(i);
            if (held->getController() == &mBlendController) {
                target.removeAnimationTrack(held);
            }
        }
    });
}

bool VyrnAnimInfo::disconnectClipFromModel(VyrnModelInfo* model) {
    if (!model || model->isEmpty()) {
        return false;
    }
    removeBlendTracks(*model);
    forEachTarget(mObjects, *model, [](VyrnAnimationTrack& track, VyrnObject3D& target) {
        target.removeAnimationTrack(&track);
    });
    return true;
}

void VyrnAnimInfo::play(int32_t worldTime, float speed, bool loop, bool relative) {
    mPlayController.setSpeed(speed);
    mPlayController.setPosition(0, worldTime);
    if (loop) {
        mPlayController.setActiveInterval(0, 0);
    } else if (speed == 0) {
        mPlayController.setActiveInterval(worldTime, wrappingSubtract(worldTime, 1));
    } else {
        mPlayController.setActiveInterval(worldTime, getEndTime(worldTime, speed));
    }
    if (std::exchange(mLoop, loop) != loop) {
        setLoopMode(loop);
    }
    if (std::exchange(mRelative, relative) != relative) {
        setRelativeMode(relative);
    }
}

void VyrnAnimInfo::setLoopMode(int32_t loop) {
    for (VyrnObject3D* object : mObjects) {
        if (VyrnKeyframeSequence* sequence = asSequence(object)) {
            sequence->setRepeatMode(loop == 1 ? kRepeatLoop : kRepeatConstant);
        }
    }
}

void VyrnAnimInfo::setRelativeMode(bool relative) {
    for (VyrnObject3D* object : mObjects) {
        if (object->getType() == Object3DType::kAnimationController) {
            object->setRelativeAnimation(relative);
        }
    }
}

VyrnAnimInfo* VyrnAnimInfo::createDuplicate() const {
    auto* duplicate = new VyrnAnimInfo;
    if (!duplicate || !duplicate->duplicateObjectsOf(*this)) {
        delete duplicate;
        return nullptr;
    }
    duplicate->mName = mName;
    duplicate->mClip = mClip;
    duplicate->mBlendState = mBlendState;
    duplicate->mLoop = mLoop;
    duplicate->mRelative = mRelative;
    duplicate->mSpeed = mSpeed;
    duplicate->mPause = mPause;
    duplicate->mPlayController.setActiveInterval(mPlayController.getActiveIntervalStart(),
                                                 mPlayController.getActiveIntervalEnd());
    return duplicate;
}

bool VyrnAnimInfo::duplicateObjectsOf(const VyrnAnimInfo& source) {
    if (!mObjects.reserve(source.mObjects.size())) {
        return false;
    }
    for (VyrnObject3D* object : source.mObjects) {
        if (asTrack(object)) {
            auto* track = static_cast<VyrnAnimationTrack*>(object->createDuplicate());
            if (!track) {
                return false;
            }
            track->setController(&mPlayController);
            mObjects.push_back(track);
        }
    }
    for (VyrnObject3D* object : source.mObjects) {
        if (asSequence(object)) {
            mObjects.push_back(object);
            ++mSharedCount;
        }
    }
    return true;
}
