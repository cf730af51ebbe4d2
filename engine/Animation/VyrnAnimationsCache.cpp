/*
 * Keeps the loaded clips of one model and connects them to it or takes them off. Playing looks a
 * clip up by name, loads it if it is absent, connects it and only then records the name as
 * current. The vector owns the clips while the hash merely points at them, so adding or removing
 * one has to change both. When a model is set, its tracks come off before a clip is deleted.
 */
#include "Animation/VyrnAnimationsCache.h"

#include <algorithm>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnNumeric.h"

namespace {

/// True for a clip and its duplicate, too.
bool isSameClip(const VyrnAnimInfo& first, const VyrnAnimInfo& second) {
    return pVyrnPorting->strcmp(first.getName(), second.getName()) == 0 &&
           first.getBlendState() == second.getBlendState() &&
           first.getClip().start == second.getClip().start &&
           first.getClip().duration == second.getClip().duration;
}

// Gives the clip's play controller a new active interval. With a start of 0, a duration of 1000
// and a scale of 0.5, the scaled length is 500 before the speed is applied. A looping clip ends
// kValidForever after its start, so the scale has no effect on it.
void scaleDuration(VyrnAnimInfo& clip, int32_t worldTime, float speed, bool loop, float scale) {
    const VyrnClipInfo& times = clip.getClip();
    const int32_t start = wrappingAdd(worldTime, times.start);
    const int32_t scaled = saturate(static_cast<float>(times.duration - times.start) * scale);
    const int32_t end =
        loop ? wrappingAdd(start, VyrnObject3D::kValidForever)
             : wrappingAdd(worldTime, worldSpanOf(static_cast<float>(scaled), speed));
    VyrnAnimationController& controller = clip.getPlayController();
    controller.setPosition(0, worldTime);
    controller.setSpeed(speed);
    controller.setActiveInterval(start, end);
}

} // namespace

VyrnAnimationsCache::~VyrnAnimationsCache() {
    // Does nothing without a model, hence the second call, which then frees the clips and
    // otherwise finds none left.
    freeAnimations();
    deleteClips();
}

bool VyrnAnimationsCache::setModel(VyrnModelInfo* model) {
    if (model) {
        mModel = model;
    }
    return model != nullptr;
}

bool VyrnAnimationsCache::clearModel() {
    return std::exchange(mModel, nullptr) != nullptr;
}

VyrnAnimInfo* VyrnAnimationsCache::getAnimInfo(const char* name) const {
    return name ? mClipsByName.find(name) : nullptr;
}

VyrnAnimationController* VyrnAnimationsCache::getCurrentAnimationController() const {
    VyrnAnimInfo* clip = getCurrentAnimInfo();
    return clip ? &clip->getPlayController() : nullptr;
}

bool VyrnAnimationsCache::loadAnimation(const char* name) {
    return adopt(VyrnAnimInfo::createFromFile(name));
}

// Takes ownership whatever the outcome. If the hash refuses a clip that the vector already holds,
// the clip must leave the vector before it is deleted, or deleteClips() would delete it again. A
// null clip ends in the same branch, harmlessly.
bool VyrnAnimationsCache::adopt(VyrnAnimInfo* clip) {
    if (clip && mClips.push_back(clip) && mClipsByName.insert(clip->getName(), clip)) {
        return true;
    }
    mClips.remove(clip);
    delete clip;
    return false;
}

bool VyrnAnimationsCache::playAnimation(const char* name, int32_t worldTime, float speed,
                                        VyrnAnimInfo** out, bool relative, bool loop,
                                        bool useBlendState, int32_t blendTime, float durationScale,
                                        bool removeOld) {
    if (!name || (!checkExists(name) && !loadAnimation(name))) {
        return false;
    }
    VyrnAnimInfo* clip = getAnimInfo(name);
    // Set before connecting, so the caller gets the clip even when the connection fails. When
    // loading fails, `out` is left untouched.
    if (out) {
        *out = clip;
    }
    const bool connected =
        clip->startsBlended(useBlendState, blendTime)
            ? clip->connectBlendedClipToModel(mModel, worldTime, blendTime, loop, speed)
            : clip->connectClipToModel(mModel, worldTime, relative, loop, speed, removeOld);
    if (!connected) {
        return false;
    }
    if (durationScale != 1) {
        scaleDuration(*clip, worldTime, speed, loop, durationScale);
    }
    return mCurrentName.assign(name);
}

bool VyrnAnimationsCache::stopAnimation() {
    return mModel && stop(mModel->getCurrentClip());
}

bool VyrnAnimationsCache::stopAnimation(const char* name) {
    return stop(getAnimInfo(name));
}

bool VyrnAnimationsCache::stop(VyrnAnimInfo* clip) {
    if (!clip || !clip->disconnectClipFromModel(mModel)) {
        return false;
    }
    if (mModel->getCurrentClip() == clip) {
        mModel->setCurrentClip(nullptr);
    }
    return true;
}

bool VyrnAnimationsCache::freeAnimation(const char* name) {
    VyrnAnimInfo* clip = getAnimInfo(name);
    if (!clip || !mModel) {
        return false;
    }
    clip->disconnectClipFromModel(mModel);
    const VyrnAnimInfo* current = mModel->getCurrentClip();
    // The current clip may be a duplicate that another cache owns, so it is matched by content and
    // not by address.
    if (current && isSameClip(*current, *clip)) {
        mModel->setCurrentClip(nullptr);
    }
    mClipsByName.remove(name);
    mClips.remove(clip);
    delete clip;
    return true;
}

bool VyrnAnimationsCache::freeAnimations() {
    if (!mModel) {
        return false;
    }
    mModel->disconnectAllClipsFromModel();
    mModel->setCurrentClip(nullptr);
    deleteClips();
    return true;
}

void VyrnAnimationsCache::deleteClips() {
    mClipsByName.clear();
    for (VyrnAnimInfo* clip : mClips) {
        delete clip;
    }
    mClips.reset();
}

bool VyrnAnimationsCache::duplicateClipsOf(const VyrnAnimationsCache& source) {
    // The copied name finds the duplicate, since lookups go through this cache's own hash. Copying
    // stops at the first failure, and the clips taken so far stay owned here.
    mCurrentName = source.mCurrentName;
    return std::all_of(source.mClips.begin(), source.mClips.end(),
                       [this](const VyrnAnimInfo* clip) { return adopt(clip->createDuplicate()); });
}
