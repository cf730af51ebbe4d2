#pragma once

#include "Core/VyrnStl_Hash.h"
#include "Core/VyrnStl_Vector.h"
#include "IO/VyrnFileName.h"

class VyrnAnimInfo;
class VyrnGroup;
class VyrnModelInfo;

/// Owns one model, "<name>.my", and its clips, "<name>_<clip>.clp" in the same folder. Operations
/// on a clip give false, or 0, when there is no model or no such clip.
class VyrnAnimatedModelInfo : public VyrnAllocated {
public:
    ~VyrnAnimatedModelInfo();

    /// `folder` becomes the loader's base directory. A failure leaves no model.
    bool loadModel(const char* folder, const char* name);
    VyrnGroup* getRoot() const;

    /// Connects the clip, standing at its opening pose. False also when it is loaded already.
    bool loadAnimation(const char* clip);
    bool removeAnimation(const char* clip);
    bool isLoadedAnimation(const char* clip) const { return find(clip) != nullptr; }

    /// Loads the clip when needed.
    bool playAnimation(int32_t worldTime, const char* clip);
    /// Plays forward from the sequence time `from`, for as long as it is from there to `to`.
    bool playAnimationClip(int32_t worldTime, const char* clip, int32_t from, int32_t to);
    /// Disconnects the clip until it is loaded anew.
    bool stopAnimation(const char* clip);
    bool pauseAnimation(int32_t worldTime, const char* clip);
    bool resumeAnimation(int32_t worldTime, const char* clip);

    /// Keeps the sequence time that the clip has at world time 0.
    bool setAnimationSpeed(const char* clip, float speed);
    /// Any loop other than 0 also makes the clip always active, but only 1 loops its sequences.
    bool setAnimationLoopMode(const char* clip, int32_t loop);
    bool setAnimationRelativeMode(const char* clip, bool relative);

    bool isPlayingAnimation(int32_t worldTime, const char* clip) const;
    int32_t getTimeToEnd(int32_t worldTime, const char* clip) const;

    /// The batch is a list of clips that runBatchSequence, called at every tick, plays in turn. It
    /// gives false once there is none left.
    bool addBatchClip(const char* clip, float speed, bool loop, bool relative);
    bool runBatchSequence(int32_t worldTime);
    void resetBatchSequence();
    void clearBatchSequence();

private:
    enum class BatchState { kWaiting, kPlaying, kDone };

    struct BatchEntry {
        VyrnAnimInfo* clip;
        float speed;
        bool loop;
        bool relative;
        BatchState state;
    };

    bool nameClipFile(const char* clip, VyrnFileName& file) const;
    VyrnAnimInfo* find(const char* clip) const;
    VyrnAnimInfo* findOrLoad(const char* clip);

    VyrnModelInfo* mModel = nullptr;
    VyrnStl_Hash<const char*, VyrnAnimInfo*> mClipsByFile;
    VyrnFileName mName;
    VyrnStl_Vector<BatchEntry> mBatch;
    uint32_t mBatchIndex = 0;
};
