#pragma once

#include "Core/VyrnStl_Hash.h"
#include "IO/VyrnFileName.h"
#include "Scene/VyrnObject3D.h"

class VyrnAnimInfo;
class VyrnGroup;

/// Owns everything that VyrnMyLoader::loadModel read from one file. It must be freed under the
/// memory unit that it was loaded in.
class VyrnModelInfo : public VyrnAllocated {
public:
    /// Given to a current-mesh placeholder at the head of a model, so that no look-up finds it by
    /// chance.
    static constexpr uint32_t kCurrentMeshUserID = 0xFFAAFFBB;

    VyrnModelInfo() = default;
    VyrnModelInfo(const VyrnModelInfo&) = delete;
    VyrnModelInfo& operator=(const VyrnModelInfo&) = delete;
    ~VyrnModelInfo() { free(); }

    /// Deletes the objects, after which the record can be loaded into again.
    void free();

    /// Empty while the record holds no model.
    const char* getName() const { return mName.c_str(); }
    bool isEmpty() const { return mName.empty(); }
    /// The loader's base directory at the time.
    const char* getFolder() const { return mFolder.c_str(); }

    /// In file order.
    const VyrnObjectList& getObjects() const { return mObjects; }
    /// The first object with that id, or null.
    VyrnObject3D* find(uint32_t userID) const { return mObjectsByID.find(userID); }

    /// Holds the nodes that had no parent in the file. Null after a failed load.
    VyrnGroup* getRoot() const { return mRoot; }
    /// The former root is deleted if the record owns it.
    void setRoot(VyrnGroup* root, bool owned);

    /// The clip last connected, or null. Taking the clip off the model leaves it recorded; a clip
    /// player's stop clears it.
    VyrnAnimInfo* getCurrentClip() const { return mCurrentClip; }
    void setCurrentClip(VyrnAnimInfo* clip) { mCurrentClip = clip; }

    /// Takes every track off every object; the current clip stays recorded. False without a model.
    bool disconnectAllClipsFromModel();

    /// An estimate from the bounding spheres of the meshes.
    float getHeight() const;

    /// A new record, the caller's, that owns copies of the nodes, without their tracks. They share
    /// geometry and appearances with this model, so they can be drawn only while it is loaded. No
    /// clip is connected to it, so it has no current clip either.
    VyrnModelInfo* createDuplicate();

private:
    friend class VyrnMyLoader;

    void markCurrentMesh();
    bool indexObjects();
    bool adoptCopiesOf(const VyrnObjectList& sources);

    VyrnFileName mName;
    VyrnFileName mFolder;
    VyrnObjectList mObjects;
    VyrnAnimInfo* mCurrentClip = nullptr;
    VyrnGroup* mRoot = nullptr;
    bool mOwnsRoot = false;
    VyrnStl_Hash<uint32_t, VyrnObject3D*> mObjectsByID;
};
