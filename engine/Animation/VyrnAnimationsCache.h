#pragma once

#include "Core/VyrnStl_Hash.h"
#include "Core/VyrnStl_Vector.h"
#include "IO/VyrnFileName.h"

class VyrnAnimInfo;
class VyrnAnimationController;
class VyrnModelInfo;

/// Owns the clips that were loaded for one model, by the names of their files. The model must
/// outlive the cache, or be cleared from it before it goes.
class VyrnAnimationsCache : public VyrnAllocated {
public:
    virtual ~VyrnAnimationsCache();

    /// False for null, and for clearing when there is none.
    bool setModel(VyrnModelInfo* model);
    bool clearModel();
    VyrnModelInfo* getModel() const { return mModel; }

    /// Null when it is not loaded.
    VyrnAnimInfo* getAnimInfo(const char* name) const;
    bool checkExists(const char* name) const { return getAnimInfo(name) != nullptr; }

    /// Of the clip last played through this cache; empty or null when there is none.
    const char* getCurrentClipName() const { return mCurrentName.c_str(); }
    VyrnAnimInfo* getCurrentAnimInfo() const { return getAnimInfo(mCurrentName.c_str()); }
    VyrnAnimationController* getCurrentAnimationController() const;

    /// Loads from the loader's base directory. The result alone reports a failure: the error
    /// register is left as it was. Loading a name again hides the earlier record.
    bool loadAnimation(const char* name);

    /// Loads the clip when needed, stores it in `out` and connects it at `worldTime`: blended when
    /// `blendTime`, or with `useBlendState` the clip's blend state, is not 0. `durationScale` cuts
    /// or extends the time for which it is active.
    bool playAnimation(const char* name, int32_t worldTime, float speed, VyrnAnimInfo** out,
                       bool relative, bool loop, bool useBlendState, int32_t blendTime,
                       float durationScale, bool removeOld);

    /// Disconnects the model's current clip, whichever cache loaded it.
    bool stopAnimation();
    bool stopAnimation(const char* name);

    /// These two do nothing without a model. The second takes every track off the model, also those
    /// of other caches.
    bool freeAnimation(const char* name);
    bool freeAnimations();

    /// Takes a duplicate of each of the source's clips, and its current clip name. False when
    /// memory runs out.
    bool duplicateClipsOf(const VyrnAnimationsCache& source);

private:
    bool adopt(VyrnAnimInfo* clip);
    bool stop(VyrnAnimInfo* clip);
    void deleteClips();

    VyrnModelInfo* mModel = nullptr;
    VyrnStl_Hash<const char*, VyrnAnimInfo*> mClipsByName;
    VyrnStl_Vector<VyrnAnimInfo*> mClips;
    VyrnFileName mCurrentName;
};
