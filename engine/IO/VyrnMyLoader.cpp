/*
 * Turns a file of records into objects at the end of the caller's list. load reads the file and
 * sets the stream and the list, readFile takes the eight-byte header, and readObjects then makes
 * one object per record until the bytes run out. Stream and list are set only during a load,
 * because a body reaches both through the loader: it reads from the one and finds earlier objects
 * in the other.
 */
#include "IO/VyrnMyLoader.h"

#include <algorithm>

#include "Core/VyrnLog.h"
#include "Geometry/VyrnMesh.h"
#include "IO/VyrnFileHandeler.h"
#include "IO/VyrnRecordClass.h"

namespace {

constexpr uint32_t kReservedHeaderBytes = 3;
/// A class number and a user id.
constexpr uint32_t kSmallestRecord = 8;
/// A guess, for files that do not say how many records they have.
constexpr uint32_t kTypicalRecord = 1000;

bool isOwnFormatMesh(Object3DType type) {
    return type == Object3DType::kMesh || type == Object3DType::kSkinnedMesh ||
           type == Object3DType::kCurrentMesh;
}

} // namespace

bool VyrnMyLoader::load(const char* name, VyrnObjectList* objects) {
    if (!objects || !mPath.join({mBaseDirectory.c_str(), name})) {
        setStatus(kErrUnreadableFile);
        return false;
    }
    int32_t size = 0;
    const uint8_t* data = VyrnFileHandeler::Instance()->readFileData(mPath.c_str(), size);
    if (!data) {
        return false;
    }
    VyrnStreamIterator file(data, static_cast<uint32_t>(size));
    mObjects = objects;
    beginNotes();
    setCurrentStream(&file);
    const bool loaded = readFile(file);
    setCurrentStream(nullptr);
    mObjects = nullptr;
    if (!loaded) {
        VYRN_LOG_AT("VyrnMyLoader", "load: bad file: %s", mPath.c_str());
    }
    return loaded;
}

bool VyrnMyLoader::readFile(VyrnStreamIterator& file) {
    const uint32_t count = file.loadUInt32();
    const uint8_t version = file.loadUInt8();
    if (!file.skip(kReservedHeaderBytes) || !ok()) {
        return vyrnFail(kErrMalformedData);
    }
    // A stored 0 becomes major 1 and a stored 1 becomes major 2. Other values leave isVersion2 as
    // it was.
    setVersion(static_cast<uint8_t>(version + 1), 0);
    // The count only sizes the list; the loop below runs to the end of the data whatever it says.
    // The cap keeps a damaged count from reserving too much: 100 bytes left allow for 12 records
    // at most.
    mObjects->reserve(count == 0 ? file.getLength() / kTypicalRecord
                                 : std::min(count, file.bytesLeft() / kSmallestRecord));
    while (!file.isEnd()) {
        if (!readObjects(file)) {
            return false;
        }
    }
    return true;
}

bool VyrnMyLoader::readObjects(VyrnStreamIterator& file) {
    const VyrnRecordClass* recordClass = VyrnRecordClass::find(file.loadUInt32());
    if (!recordClass) {
        return fail();
    }
    VyrnObject3D* object = recordClass->create();
    if (!object) {
        return fail(kErrOutOfMemory);
    }
    if (isOwnFormatMesh(recordClass->type)) {
        static_cast<VyrnMesh*>(object)->setOwnFormat(true);
    }
    const bool loaded = judge([&] { return object->loadMy(this); });
    // The object joins the list even when its body failed, so that the list's owner has it to
    // delete. It joins after its body was read, so a body cannot refer to its own object.
    if (!mObjects->push_back(object)) {
        delete object;
        return fail(kErrOutOfMemory);
    }
    return loaded;
}

// An index counts from the start of the caller's list: if that held 5 objects before the load, the
// file's first record is number 5. Whatever is referred to here stops being a root.
VyrnObject3D* VyrnMyLoader::getObjectByIndex(uint32_t index) {
    VyrnObject3D* object = mObjects && index < mObjects->size() ? (*mObjects)[index] : nullptr;
    if (object) {
        object->setRoot(false);
    }
    return object;
}
