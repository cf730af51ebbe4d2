#pragma once

#include "Animation/VyrnAnimationController.h"
#include "Animation/VyrnAnimationPause.h"
#include "IO/VyrnFileName.h"

class VyrnModelInfo;

/// In milliseconds.
struct VyrnClipInfo {
    /// Added to the world time at which the clip is started.
    int32_t start = 0;
    /// That of its longest sequence.
    int32_t duration = 0;
};

/// Owns everything that VyrnMyLoader::loadClip read from one file.
///
/// Connecting lends each track to the model object with the track's user id, so that animating the
/// model plays the clip. The clip must be disconnected before it is freed, and must no longer be
/// the model's current clip (a clip player's stop clears that), unless the model goes first.
class VyrnAnimInfo : public VyrnAllocated {
public:
    /// A new record, the caller's, loaded from the loader's base directory. Null alone reports a
    /// failure: a code left in the error register would stop all drawing.
    static VyrnAnimInfo* createFromFile(const char* name);

    VyrnAnimInfo() = default;
    ~VyrnAnimInfo() { free(); }

    /// Deletes the objects, after which the record can be loaded into again.
    void free();

    /// The name of the file; empty while the record holds no clip.
    const char* getName() const { return mName.c_str(); }
    /// Sequences, tracks and any controllers, in file order.
    const VyrnObjectList& getObjects() const { return mObjects; }

    /// Times every track once it is connected.
    VyrnAnimationController& getPlayController() { return mPlayController; }
    const VyrnAnimationController& getPlayController() const { return mPlayController; }
    /// Times the extra tracks of a blended start.
    VyrnAnimationController& getBlendController() { return mBlendController; }

    const VyrnClipInfo& getClip() const { return mClip; }

    /// Not 0 asks the clip player for a blended start.
    int32_t getBlendState() const { return mBlendState; }
    void setBlendState(int32_t state) { mBlendState = state; }
    bool startsBlended(bool useBlendState, int32_t blendTime) const {
        return (useBlendState ? mBlendState : blendTime) != 0;
    }

    /// As given to the connect that made the clip current, or to play().
    bool isLooping() const { return mLoop; }

    /// Starts the clip at `worldTime` and makes it the model's current one; when it is that
    /// already, its tracks stay where they are. `removeOld` first drops the targets' tracks that
    /// have ended. Stops with false at a track whose object is missing. Adding tracks clears the
    /// error register.
    bool connectClipToModel(VyrnModelInfo* model, int32_t worldTime, bool relative, bool loop,
                            float speed, bool removeOld);

    /// The same, but when another clip is current this one holds its opening pose for `blendTime`
    /// before it starts. Tracks whose objects are missing are skipped.
    bool connectBlendedClipToModel(VyrnModelInfo* model, int32_t worldTime, int32_t blendTime,
                                   bool loop, float speed);

    /// The model's current clip stays recorded.
    bool disconnectClipFromModel(VyrnModelInfo* model);

    /// Restarts a connected clip.
    void play(int32_t worldTime, float speed, bool loop, bool relative);
    /// Only 1 makes the sequences loop; any other value has them hold their ends.
    void setLoopMode(int32_t loop);
    /// Reaches only the controllers of the clip's file; connecting sets the targets' mode.
    void setRelativeMode(bool relative);

    void pauseAnimation(int32_t worldTime) { mPause.pause(mPlayController, worldTime); }
    void resumeAnimation(int32_t worldTime) { mPause.resume(mPlayController, worldTime); }

    /// A new record, the caller's, with tracks of its own on this clip's sequences: it can be
    /// played only while this one is loaded.
    VyrnAnimInfo* createDuplicate() const;

private:
    friend class VyrnMyLoader;

    void measureDuration();
    int32_t getEndTime(int32_t startTime, float speed) const;
    void schedule(int32_t worldTime, bool loop, float speed);
    void scheduleAfterBlend(int32_t worldTime, int32_t blendTime, bool loop, float speed);
    void idleBlendController(float speed);
    bool attachTracks(VyrnModelInfo& model, int32_t worldTime, bool removeOld);
    void attach(VyrnAnimationTrack& track, VyrnObject3D& target);
    bool attachBlendedTracks(VyrnModelInfo& model, int32_t worldTime, int32_t blendTime);
    bool attachBlendTrack(uint32_t index, VyrnObject3D& target, int32_t blendTime);
    void removeBlendTracks(VyrnModelInfo& model);
    bool duplicateObjectsOf(const VyrnAnimInfo& source);

    VyrnFileName mName;
    VyrnObjectList mObjects;
    /// In a duplicate, how many objects at the end of the list belong to its source.
    uint32_t mSharedCount = 0;
    /// The sequences that the blend tracks play, each at the index of the track that it leads in.
    VyrnObjectList mOpeningPoses;
    VyrnAnimationController mPlayController;
    VyrnAnimationController mBlendController;
    VyrnClipInfo mClip;
    int32_t mBlendState = 0;
    bool mLoop = false;
    bool mRelative = false;
    float mSpeed = 0;
    VyrnAnimationPause mPause;
};
