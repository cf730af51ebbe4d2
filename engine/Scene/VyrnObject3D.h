#pragma once

#include "Core/VyrnBuffer.h"
#include "Core/VyrnStl_Vector.h"
#include "Scene/Object3DType.h"

class VyrnAnimationTrack;
class VyrnLoader;
class VyrnMyLoader;
class VyrnNode;
class VyrnObject3D;

using VyrnObjectList = VyrnStl_Vector<VyrnObject3D*>;

/// Empties a list that owns its objects, last first, so that each goes before those it refers to.
void deleteObjects(VyrnObjectList& objects);

enum VYRN_EVENT_FUNCTION_TYPES : int32_t {
    kEventUnused = 1, ///< Stored, but never raised.
    kEventBeforeDraw = 2,
    kEventAfterDraw = 3,
};

/// The root of every engine object. Objects carry no reference count and do not own what they refer
/// to: the list into which a model was loaded owns them all.
///
/// An override of the protocols below calls its base class first and then adds its own part.
class VyrnObject3D : public VyrnAllocated {
public:
    using EventFunction = void (*)(VyrnObject3D* object, void* userData);

    /// The validity of a result that never changes.
    static constexpr int32_t kValidForever = INT32_MAX;

    VyrnObject3D(const VyrnObject3D&) = delete;
    VyrnObject3D& operator=(const VyrnObject3D&) = delete;
    virtual ~VyrnObject3D();

    Object3DType getType() const { return mType; }
    const char* getTypeName() const { return mTypeName; }
    void setType(Object3DType type, const char* name) {
        mType = type;
        mTypeName = name;
    }

    /// What clips and look-ups know the object by.
    int32_t getUserID() const { return mUserID; }
    void setUserID(int32_t userID) { mUserID = userID; }

    void* getUserObject() const { return mUserObject; }
    void setUserObject(void* object) { mUserObject = object; }

    /// The parameter section of an M3G object as it is stored, from its count on, or null. A copy
    /// borrows it and has a length of 0.
    const uint8_t* getUserParameters() const { return mUserParameters; }
    uint32_t getUserParametersLength() const { return mOwnedUserParameters.size(); }

    /// An inactive object is not animated.
    bool isActive() const { return mActive; }
    void setActive(bool active) { mActive = active; }

    /// After an M3G load, set on the objects that no other refers to.
    bool isRoot() const { return mRoot; }
    void setRoot(bool root) { mRoot = root; }

    /// This object as a node, or null.
    virtual VyrnNode* getNodeObject() { return nullptr; }

    /// Record bodies. On failure the code is recorded and the object can still be deleted.
    virtual bool loadMy(VyrnMyLoader* loader);
    virtual bool load(VyrnLoader* loader);

    /// A copy that the caller owns, or null when memory runs out. References within a copied tree
    /// lead to the copies; tracks are shared, but for those to delete on removal.
    virtual VyrnObject3D* duplicate();
    virtual VyrnObject3D* createDuplicate() = 0;
    /// `source` is of this object's class.
    virtual void copy(VyrnObject3D* source);
    virtual void copyValues(VyrnObject3D* source);

    /// The object with that id among this one and what it refers to, or null.
    VyrnObject3D* find(int32_t userID) { return doFind(userID); }
    virtual VyrnObject3D* doFind(int32_t userID);

    /// In the order reached. An object reached twice is listed once only when the hits are
    /// adjacent.
    VyrnObjectList findAll(Object3DType type);
    virtual void doFindAll(Object3DType type, VyrnObjectList& found);

    /// Counts the objects that this one refers to, and stores them unless the array is null.
    virtual int32_t getReferences(VyrnObject3D** references) { return doGetReferences(references); }
    virtual int32_t doGetReferences(VyrnObject3D** references);

    /// Applies the tracks and returns for how many milliseconds the result stays valid.
    int32_t animate(int32_t worldTime) { return applyAnimation(worldTime); }
    virtual int32_t applyAnimation(int32_t worldTime);

    /// Takes the weighted sum of a property's tracks. `count` comes from a file, so an override
    /// checks it.
    virtual void updateProperty(int32_t /*property*/, const float* /*values*/, int32_t /*count*/,
                                bool /*flag*/) {}

    /// A track that is present already records kErrDuplicateTrack, one without a property
    /// kErrIncompatibleTrack.
    virtual void addAnimationTrack(VyrnAnimationTrack* track);
    /// Also starts the track's sequence at `worldTime`; returns when it will end.
    int32_t addAnimationTrackWorldTime(VyrnAnimationTrack* track, int32_t worldTime);
    /// Counts property by property; null past the last.
    VyrnAnimationTrack* getAnimationTrack(uint32_t index) const;
    uint32_t getAnimationTrackCount() const { return mTrackCount; }
    void initAnimationTrackArray(int32_t slots);

    /// Removing deletes a track only if it is marked for deletion on removal.
    void removeAnimationTrack(VyrnAnimationTrack* track);
    void removeAnimationTracks();
    void removeOldAnimationTracks(int32_t worldTime);
    void removeOldBlendingAnimationTracks(int32_t worldTime);

    virtual void setRelativeAnimation(bool relative) { mRelativeAnimation = relative; }
    bool isRelativeAnimation() const { return mRelativeAnimation; }
    virtual void resetAnimationTrack(VyrnAnimationTrack* /*track*/) {}
    /// Called when a looping sequence wraps.
    virtual void resetAnimationTranslation() {}

    /// False for an unknown kind. A null function clears the callback.
    bool setEventFunctionCall(VYRN_EVENT_FUNCTION_TYPES kind, EventFunction function,
                              void* userData);
    void raiseEvent(VYRN_EVENT_FUNCTION_TYPES kind) {
        const EventCallback& callback = mCallbacks[kind - kEventUnused];
        if (callback.function) {
            callback.function(this, callback.userData);
        }
    }

    /// Part of the interface, but without effect.
    VyrnObject3D* findByType(Object3DType, VyrnObject3D*) { return nullptr; }
    void addReference(VyrnObject3D*) {}
    void sumTracks(VyrnAnimationTrack*, VyrnAnimationTrack*) {}
    bool setUserParameter(unsigned char*, int32_t) { return false; }
    bool operator<(const VyrnObject3D&) const { return false; }
    bool operator>(const VyrnObject3D&) const { return false; }

protected:
    VyrnObject3D() = default;

    /// The usual body of createDuplicate.
    template <typename T>
    static T* duplicateOf(T* source) {
        T* duplicate = new T;
        if (duplicate) {
            duplicate->copy(source);
        }
        return duplicate;
    }

    /// For overrides of doFind: null when `object` is.
    static VyrnObject3D* findIn(VyrnObject3D* object, int32_t userID) {
        return object ? object->doFind(userID) : nullptr;
    }

    /// For overrides of doFindAll: does nothing when `object` is null.
    static void findAllIn(VyrnObject3D* object, Object3DType type, VyrnObjectList& found) {
        if (object) {
            object->doFindAll(type, found);
        }
    }

    /// For overrides of doGetReferences: counts a reference that is not null, and stores it.
    static void listReference(VyrnObject3D* object, VyrnObject3D** references, int32_t& count) {
        if (object && references) {
            references[count] = object;
        }
        count += object ? 1 : 0;
    }

private:
    using TrackList = VyrnStl_Vector<VyrnAnimationTrack*>;

    struct EventCallback {
        EventFunction function = nullptr;
        void* userData = nullptr;
    };

    TrackList* trackListOf(int32_t property) const;
    TrackList* makeTrackList(int32_t property);
    /// Calls `visit(track)` in the order of getAnimationTrack.
    template <typename Visit>
    void forEachTrack(Visit visit) const;
    template <typename Predicate>
    void removeTracksIf(Predicate matches);
    bool applyTracks(int32_t property, const TrackList& tracks, int32_t worldTime,
                     int32_t& validity);
    bool loadTracks(VyrnLoader* loader);
    bool loadUserParameters(VyrnLoader* loader);

    void* mUserObject = nullptr;
    EventCallback mCallbacks[kEventAfterDraw];
    int32_t mUserID = 0;
    bool mActive = true;
    /// By property; null for one that never had a track.
    VyrnStl_Vector<TrackList*> mTracks;
    /// Those to delete on removal, listed apart since the others may be gone before this object.
    TrackList mOwnedTracks;
    uint32_t mTrackCount = 0;
    const uint8_t* mUserParameters = nullptr;
    VyrnBuffer<uint8_t> mOwnedUserParameters;
    Object3DType mType = Object3DType::kObject3D;
    const char* mTypeName = "OBJECT_3D";
    bool mRelativeAnimation = false;
    bool mHasAnimation = false;
    bool mRoot = false;
};
