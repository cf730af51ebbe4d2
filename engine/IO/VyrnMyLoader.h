#pragma once

#include "Core/VyrnSingleton.h"
#include "IO/VyrnFileName.h"
#include "IO/VyrnRecordReader.h"

class VyrnAnimInfo;
class VyrnCamera;
class VyrnGroup;
class VyrnImage2D;
class VyrnModelInfo;
class VyrnWorld;

enum eImageType : int32_t {
    kImagePng = 0,
    kImageBmp = 1,
    kImageTga = 2,
    kImageJpeg = 3,
    kImagePvr = 4,
    kImageRaw565 = 5,
    kImageRaw888 = 6,
    kImageRaw4444 = 7,
    kImageRaw5551 = 8,
    kImageRaw8888 = 9,
    kImageByExtension = 10,
};

/// Loads models and clips in the engine's own format, the object stream, and single images. What it
/// makes lives in the current memory unit.
///
/// An object stream is a count, a version and then records without lengths: a class number and that
/// class's body. A body refers to earlier records by their place in the list being filled.
class VyrnMyLoader : public VyrnSingleton<VyrnMyLoader>, public VyrnRecordReader {
public:
    /// Put before the name of every model, clip and raw image, so it ends with its separator.
    /// False, and unchanged, when it is too long.
    bool setBaseDirectory(const char* directory) { return mBaseDirectory.assign(directory); }
    const char* getBaseDirectory() const { return mBaseDirectory.c_str(); }

    /// Whether images from files drop their pixels once they are uploaded.
    void setDropPixels(bool drop) { mDropPixels = drop; }
    bool dropsPixels() const { return mDropPixels; }

    /// Whether new vertex arrays free their data once it is in a GL buffer.
    bool releasesClientData() const { return mReleaseClientData; }

    /// Appends the file's objects to the list, which owns them, also those read before a failure. A
    /// damaged file records its code; one that cannot be read sets only the status word.
    bool load(const char* name, VyrnObjectList* objects);
    bool loadGraph(const char* name, VyrnObjectList* objects) { return load(name, objects); }
    bool loadCollision(const char* name, VyrnObjectList* objects) { return load(name, objects); }

    VyrnObject3D* getObjectByIndex(uint32_t index) override;

    /// Loads as above and returns a new group, the caller's, of the nodes that have no parent. Null
    /// when the load fails or gives no object.
    VyrnGroup* loadMYFile(const char* name, VyrnObjectList* objects);

    /// The record must be empty. After a failure it holds what was read, until it is freed.
    bool loadModel(const char* name, VyrnModelInfo* model);
    bool loadClip(const char* name, VyrnAnimInfo* clip);

    /// Hangs a model under the world and makes its last camera the active one. Nothing owns the
    /// objects: they go with their memory unit.
    bool loadModelToWorld(VyrnWorld* world, const char* name);

    /// Plays a clip once, from world time 0, on what the last object of the model can find. False
    /// when no track found its object. The clip's objects go with their memory unit.
    bool loadCLIPFile(const char* name, const VyrnObjectList* model);

    /// Append to `found` and return its size.
    static uint32_t getModelCameras(const VyrnObjectList* objects,
                                    VyrnStl_Vector<VyrnCamera*>* found);
    static uint32_t getObjectsByType(const VyrnObjectList* objects, VyrnObjectList* found,
                                     Object3DType type);

    /// The operations of the model and clip records, for callers that may hold null.
    static float GetHeight(const VyrnModelInfo* model);
    static bool connectClipToModel(VyrnModelInfo* model, VyrnAnimInfo* clip, int32_t worldTime,
                                   bool relative, bool loop, float speed);
    static bool connectBlendedClipToModel(VyrnModelInfo* model, VyrnAnimInfo* clip,
                                          int32_t worldTime, int32_t blendTime, bool loop,
                                          float speed);
    static bool disconnectClipFromModel(VyrnModelInfo* model, VyrnAnimInfo* clip);
    static bool disconnectAllClipsFromModel(VyrnModelInfo* model);

    /// A new image, the caller's, or null. Only raw and .pvr files need a size; found by extension,
    /// they may carry it in their name instead, as "sky_W512H256.565" does.
    VyrnImage2D* loadImage(const char* name, eImageType kind = kImageByExtension, int32_t width = 0,
                           int32_t height = 0, int32_t textureArgument = 0);

private:
    bool readFile(VyrnStreamIterator& file);
    bool readObjects(VyrnStreamIterator& file);

    VyrnFileName mBaseDirectory;
    VyrnObjectList* mObjects = nullptr;
    bool mDropPixels = false;
    bool mReleaseClientData = true;
    VyrnFileName mPath;
};
