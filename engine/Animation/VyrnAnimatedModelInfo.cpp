#include "Animation/VyrnAnimatedModelInfo.h"

#include <cstdlib>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnNumeric.h"
#include "IO/VyrnMyLoader.h"

namespace {

bool playStretch(VyrnAnimInfo* clip, int32_t worldTime, int32_t from, int32_t to) {
    if (!clip) {
        return false;
    }
    const int32_t length = saturate(static_cast<double>(std::abs(int64_t{to} - from)));
    VyrnAnimationController& controller = clip->getPlayController();
    controller.setSpeed(1);
    controller.setPosition(static_cast<float>(from), worldTime);
    controller.setActiveInterval(worldTime, wrappingAdd(worldTime, length));
    return true;
}

} // namespace

VyrnAnimatedModelInfo::~VyrnAnimatedModelInfo() {
    delete mModel;
    mClipsByFile.removeAllWithValue();
}

bool VyrnAnimatedModelInfo::loadModel(const char* folder, const char* name) {
    if (!mModel) {
        mModel = new VyrnModelInfo;
    }
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    VyrnFileName file;
    if (mModel && loader->setBaseDirectory(folder) && file.join({name, ".my"}) &&
        loader->loadModel(file.c_str(), mModel)) {
        return mName.assign(name);
    }
    delete std::exchange(mModel, nullptr);
    clearBatchSequence();
    mClipsByFile.removeAllWithValue();
    return false;
}

VyrnGroup* VyrnAnimatedModelInfo::getRoot() const {
    return mModel ? mModel->getRoot() : nullptr;
}

bool VyrnAnimatedModelInfo::nameClipFile(const char* clip, VyrnFileName& file) const {
    return mModel && file.join({mName.c_str(), "_", clip, ".clp"});
}

VyrnAnimInfo* VyrnAnimatedModelInfo::find(const char* clip) const {
    VyrnFileName file;
    return nameClipFile(clip, file) ? mClipsByFile.find(file.c_str()) : nullptr;
}

VyrnAnimInfo* VyrnAnimatedModelInfo::findOrLoad(const char* clip) {
    loadAnimation(clip);
    return find(clip);
}

bool VyrnAnimatedModelInfo::loadAnimation(const char* clip) {
    VyrnFileName file;
    if (isLoadedAnimation(clip) || !nameClipFile(clip, file)) {
        return false;
    }
    VyrnMyLoader::Instance()->setBaseDirectory(mModel->getFolder());
    VyrnAnimInfo* record = VyrnAnimInfo::createFromFile(file.c_str());
    if (!record || !mClipsByFile.insert(record->getName(), record)) {
        delete record;
        return false;
    }
    record->connectClipToModel(mModel, 0, /*relative=*/false, /*loop=*/false, /*speed=*/0,
                               /*removeOld=*/true);
    return true;
}

bool VyrnAnimatedModelInfo::removeAnimation(const char* clip) {
    VyrnAnimInfo* record = find(clip);
    if (!record) {
        return false;
    }
    record->disconnectClipFromModel(mModel);
    if (mModel->getCurrentClip() == record) {
        mModel->setCurrentClip(nullptr);
    }
    for (uint32_t i = mBatch.size(); i-- > 0;) {
        if (mBatch[i].clip == record) {
            mBatch.removeAt(i);
            mBatchIndex -= i < mBatchIndex ? 1 : 0;
        }
    }
    delete mClipsByFile.remove(record->getName());
    return true;
}

bool VyrnAnimatedModelInfo::playAnimation(int32_t worldTime, const char* clip) {
    VyrnAnimInfo* record = findOrLoad(clip);
    return record && playStretch(record, worldTime, 0, record->getClip().duration);
}

bool VyrnAnimatedModelInfo::playAnimationClip(int32_t worldTime, const char* clip, int32_t from,
                                              int32_t to) {
    return playStretch(find(clip), worldTime, from, to);
}

bool VyrnAnimatedModelInfo::stopAnimation(const char* clip) {
    return VyrnMyLoader::disconnectClipFromModel(mModel, find(clip));
}

bool VyrnAnimatedModelInfo::pauseAnimation(int32_t worldTime, const char* clip) {
    VyrnAnimInfo* record = find(clip);
    if (record) {
        record->pauseAnimation(worldTime);
    }
    return record != nullptr;
}

bool VyrnAnimatedModelInfo::resumeAnimation(int32_t worldTime, const char* clip) {
    VyrnAnimInfo* record = find(clip);
    if (record) {
        record->resumeAnimation(worldTime);
    }
    return record != nullptr;
}

bool VyrnAnimatedModelInfo::setAnimationSpeed(const char* clip, float speed) {
    VyrnAnimInfo* record = find(clip);
    if (record) {
        record->getPlayController().setSpeed(speed, 0);
    }
    return record != nullptr;
}

bool VyrnAnimatedModelInfo::setAnimationLoopMode(const char* clip, int32_t loop) {
    VyrnAnimInfo* record = find(clip);
    if (!record) {
        return false;
    }
    record->setLoopMode(loop);
    if (loop != 0) {
        record->getPlayController().setActiveInterval(0, 0);
    }
    return true;
}

bool VyrnAnimatedModelInfo::setAnimationRelativeMode(const char* clip, bool relative) {
    VyrnAnimInfo* record = find(clip);
    if (record) {
        record->setRelativeMode(relative);
    }
    return record != nullptr;
}

bool VyrnAnimatedModelInfo::isPlayingAnimation(int32_t worldTime, const char* clip) const {
    const VyrnAnimInfo* record = find(clip);
    return record && record->getPlayController().isActiveAt(worldTime);
}

int32_t VyrnAnimatedModelInfo::getTimeToEnd(int32_t worldTime, const char* clip) const {
    const VyrnAnimInfo* record = find(clip);
    if (!record) {
        return 0;
    }
    const VyrnAnimationController& controller = record->getPlayController();
    const int32_t left = wrappingSubtract(controller.getActiveIntervalEnd(), worldTime);
    return worldSpanOf(static_cast<float>(left), controller.getSpeed());
}

bool VyrnAnimatedModelInfo::addBatchClip(const char* clip, float speed, bool loop, bool relative) {
    VyrnAnimInfo* record = findOrLoad(clip);
    return record && mBatch.push_back({record, speed, loop, relative, BatchState::kWaiting});
}

bool VyrnAnimatedModelInfo::runBatchSequence(int32_t worldTime) {
    if (mBatchIndex >= mBatch.size()) {
        return false;
    }
    BatchEntry& entry = mBatch[mBatchIndex];
    if (entry.state == BatchState::kWaiting) {
        entry.clip->play(worldTime, entry.speed, entry.loop, entry.relative);
        entry.state = BatchState::kPlaying;
    }
    const VyrnAnimationController& controller = entry.clip->getPlayController();
    if (!controller.isAlwaysActive() &&
        wrappingSubtract(worldTime, controller.getActiveIntervalEnd()) >= 0) {
        entry.state = BatchState::kDone;
        ++mBatchIndex;
    }
    return true;
}

void VyrnAnimatedModelInfo::resetBatchSequence() {
    mBatchIndex = 0;
    for (BatchEntry& entry : mBatch) {
        entry.state = BatchState::kWaiting;
    }
}

void VyrnAnimatedModelInfo::clearBatchSequence() {
    mBatch.reset();
    mBatchIndex = 0;
}
