/*
 * Starts, stops, pauses and resumes clips held by the cache, and keeps its own record of when the
 * latest of them ends. Each successful play sets up the clip's controllers and then extends that
 * record, which the pause and resume by disconnecting use to work out how much has been played.
 * The other pause, and the playing of stretches, act directly on the controller of a connected
 * clip instead and leave the record alone. The caller passes the world time to each operation that
 * depends on it, and differences between times wrap.
 */
#include "Animation/VyrnAnimationPlayer.h"

#include <cmath>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnNumeric.h"

namespace {

bool isRunning(const VyrnAnimationController& controller, bool looping, int32_t worldTime) {
    // A looping clip may run past its interval, so its playing mark decides; when that mark is
    // off, the interval does.
    if (looping && controller.isPlaying()) {
        return true;
    }
    const int32_t start = controller.getActiveIntervalStart();
    const int32_t length = wrappingSubtract(controller.getActiveIntervalEnd(), start);
    const int32_t elapsed = wrappingSubtract(worldTime, start);
    // The length is negative when the end comes before the start, and the test is then mirrored.
    // Unlike isActiveAt, both ends count as inside.
    return length < 0 ? length <= elapsed && elapsed <= 0 : 0 <= elapsed && elapsed <= length;
}

void playStretch(VyrnAnimInfo* clip, int32_t worldTime, int32_t from, int32_t to) {
    if (!clip) {
        return;
    }
    VyrnAnimationController& controller = clip->getPlayController();
    // The direction comes from the order of `from` and `to`, so only the size of the old speed is
    // kept. From 2000 to 500 at speed 2 runs at -2 for 750 world ms.
    const float pace = std::fabs(controller.getSpeed());
    // The subtraction is done in 64 bits because two int32 values can lie further apart than an
    // int32 holds.
    const auto length = static_cast<float>(std::abs(int64_t{to} - from));
    controller.setSpeed(to < from ? -pace : pace);
    controller.setPosition(static_cast<float>(from), worldTime);
    // The span uses the pace without its sign, since a negative speed would put the end before the
    // start. At pace 0 both ends are equal, so the clip is always active and stands at `from`.
    controller.setActiveInterval(worldTime, wrappingAdd(worldTime, worldSpanOf(length, pace)));
    controller.setPlaying(true);
}

} // namespace

bool VyrnAnimationPlayer::playAnimation(int32_t worldTime, const char* name, bool relative,
                                        bool loop, bool useBlendState, int32_t blendTime,
                                        float durationScale, bool removeOld) {
    mLooping = loop;
    VyrnAnimInfo* clip = nullptr;
    // A negative blend time is turned down here only without the blend state; the cache is then
    // not asked at all.
    if ((!useBlendState && blendTime < 0) ||
        !mCache.playAnimation(name, worldTime, mSpeed, &clip, relative, loop, useBlendState,
                              blendTime, durationScale, removeOld)) {
        return false;
    }
    const bool blended = clip->startsBlended(useBlendState, blendTime);
    const int32_t leadIn = blended && !clip->getBlendController().isNeverActive() ? blendTime : 0;
    // The speed changes around the end of the lead-in, so the sequence time that the clip has at
    // that moment stays the same.
    clip->getPlayController().setSpeed(mSpeed, wrappingAdd(worldTime, leadIn));
    clip->getPlayController().setPlaying(true);
    if (blended) {
        clip->getBlendController().setSpeed(mSpeed, worldTime);
    }

    // A blended loop takes the other branch and gets a timed end, which pauseAnimation later uses
    // as the length of a round.
    if (loop && !blended) {
        mEnding = Ending::kNever;
        mLatestEnd = VyrnObject3D::kValidForever;
    } else {
        // Without a lead-in, a clip of 1000 ms at duration scale 1.5 and speed 2 ends 750 ms after
        // worldTime.
        const float length = static_cast<float>(clip->getClip().duration) * durationScale;
        const int32_t span = worldSpanOf(static_cast<float>(leadIn) + length, mSpeed);
        endNoSoonerThan(wrappingAdd(worldTime, span));
    }
    // This is measured to the latest end, which may belong to an earlier clip: a play at 2000
    // while another clip runs until 5000 gives 3000.
    mTimeToEnd = wrappingSubtract(mLatestEnd, worldTime);
    return true;
}

void VyrnAnimationPlayer::endNoSoonerThan(int32_t endTime) {
    // A recorded kNever stays until forgetEnd, and a timed end only moves later. The difference is
    // compared instead of the times, so a later end across the wrap still wins.
    if (mEnding == Ending::kNone ||
        (mEnding == Ending::kTimed && wrappingSubtract(endTime, mLatestEnd) > 0)) {
        mEnding = Ending::kTimed;
        mLatestEnd = endTime;
    }
}

void VyrnAnimationPlayer::forgetEnd() {
    mEnding = Ending::kNone;
    mLatestEnd = 0;
    mTimeToEnd = 0;
}

void VyrnAnimationPlayer::markCurrentClip(bool playing) {
    if (VyrnAnimationController* controller = mCache.getCurrentAnimationController()) {
        controller->setPlaying(playing);
    }
}

bool VyrnAnimationPlayer::stopAnimation() {
    if (!mCache.stopAnimation()) {
        return false;
    }
    forgetEnd();
    markCurrentClip(false);
    return true;
}

bool VyrnAnimationPlayer::stopAnimation(const char* name) {
    if (!mCache.stopAnimation(name)) {
        return false;
    }
    markCurrentClip(false);
    return true;
}

bool VyrnAnimationPlayer::freeAnimations() {
    if (!mCache.freeAnimations()) {
        return false;
    }
    forgetEnd();
    return true;
}

bool VyrnAnimationPlayer::isPlayingAnimation(int32_t worldTime) const {
    // kNever is tested apart from mLooping because a later play without a loop clears mLooping
    // while an earlier endless clip is still on record.
    return mLooping || mEnding == Ending::kNever ||
           (mEnding == Ending::kTimed && wrappingSubtract(mLatestEnd, worldTime) >= 0);
}

bool VyrnAnimationPlayer::isPlayingAnimationWorldTime(int32_t worldTime) const {
    const VyrnAnimInfo* clip = mCache.getCurrentAnimInfo();
    return clip && isRunning(clip->getPlayController(), mLooping, worldTime);
}

bool VyrnAnimationPlayer::isPlayingAnimationWorldTime(const char* name, int32_t worldTime) const {
    const VyrnAnimInfo* clip = mCache.getAnimInfo(name);
    return clip && isRunning(clip->getPlayController(), clip->isLooping(), worldTime);
}

bool VyrnAnimationPlayer::pauseAnimation(int32_t worldTime) {
    if (!isPlayingAnimation(worldTime)) {
        // With the record cleared, mTimeToEnd is 0, so a later resume plays the clip from its
        // beginning.
        forgetEnd();
        return true;
    }
    const int32_t overrun = wrappingSubtract(worldTime, mLatestEnd);
    const bool hasLooped = mLooping && mEnding == Ending::kTimed && overrun > 0 && mTimeToEnd != 0;
    // Paused 400 ms before the end of a 1000 ms play, 600 were played. A timed loop 2300 ms past
    // its end is 300 into its round. For an endless play mLatestEnd cancels out, leaving the time
    // since it started.
    const int32_t played = hasLooped ? overrun % mTimeToEnd : wrappingAdd(mTimeToEnd, overrun);
    if (!stopAnimation()) {
        return false;
    }
    // This has to follow stopAnimation, whose forgetEnd sets mTimeToEnd to 0.
    mTimeToEnd = played;
    return true;
}

bool VyrnAnimationPlayer::resumeAnimation(int32_t worldTime) {
    // A looping player always counts as playing, so without the mLooping test it could never be
    // resumed.
    if (!mLooping && isPlayingAnimation(worldTime)) {
        return true;
    }
    // With 600 ms played, resuming at 5000 plays the clip as if started at 4400. Blending,
    // relative mode and duration scale are not remembered, so the clip returns with the plain
    // settings given here.
    return playAnimation(wrappingSubtract(worldTime, mTimeToEnd), mCache.getCurrentClipName(),
                         /*relative=*/false, mLooping, /*useBlendState=*/false, /*blendTime=*/0,
                         /*durationScale=*/1, /*removeOld=*/true);
}

void VyrnAnimationPlayer::pauseCurrentAnimation(int32_t worldTime) {
    if (VyrnAnimationController* controller = mCache.getCurrentAnimationController()) {
        // There is one snapshot for the whole player, so the clip that is current now must still
        // be current when resumed.
        mPause.pause(*controller, worldTime);
        controller->setPlaying(false);
    }
}

void VyrnAnimationPlayer::resumeCurrentAnimation(int32_t worldTime) {
    if (VyrnAnimationController* controller = mCache.getCurrentAnimationController()) {
        mPause.resume(*controller, worldTime);
        controller->setPlaying(true);
    }
}

void VyrnAnimationPlayer::playClip(int32_t worldTime, int32_t from, int32_t to) {
    playStretch(mCache.getCurrentAnimInfo(), worldTime, from, to);
}

void VyrnAnimationPlayer::playClip(const char* name, int32_t worldTime, int32_t from, int32_t to) {
    playStretch(mCache.getAnimInfo(name), worldTime, from, to);
}

VyrnAnimationPlayer* VyrnAnimationPlayer::createDuplicate(VyrnModelInfo* model) const {
    auto* duplicate = new VyrnAnimationPlayer;
    // Clips that could not be duplicated make the whole operation fail, and the partly built
    // player is deleted.
    if (!duplicate || !duplicate->mCache.duplicateClipsOf(mCache)) {
        delete duplicate;
        return nullptr;
    }
    duplicate->setModel(model);
    duplicate->mEnding = mEnding;
    duplicate->mLatestEnd = mLatestEnd;
    duplicate->mTimeToEnd = mTimeToEnd;
    duplicate->mSpeed = mSpeed;
    duplicate->mLooping = mLooping;
    duplicate->mPause = mPause;

    // A duplicated model has no current clip: it plays the one that is current on this model.
    const VyrnModelInfo* source = model && model->getCurrentClip() ? model : mCache.getModel();
    const VyrnAnimInfo* current = model && source ? source->getCurrentClip() : nullptr;
    // The clip is looked up by name because the duplicate's cache holds its own clip objects.
    if (VyrnAnimInfo* clip =
            duplicate->mCache.getAnimInfo(current ? current->getName() : nullptr)) {
        clip->connectClipToModel(model, 0, /*relative=*/false, mLooping, mSpeed,
                                 /*removeOld=*/true);
    }
    return duplicate;
}
