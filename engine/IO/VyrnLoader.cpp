/*
 * Turns M3G or PNG data into a list of objects. Both forms of load call beginLoad, then
 * loadObjects, which chooses by the leading bytes; M3G data goes through sections to single
 * objects, and store gives each finished object its index. An external reference runs loadObjects
 * again with a fresh mFile and then hands its objects to the referring file. Until takeObjects
 * moves them to the caller, objects belong to mFile.objects or mUnindexed, and endLoad deletes
 * whatever is still there.
 */
#include "IO/VyrnLoader.h"

#include <zlib.h>

#include <algorithm>

#include "IO/VyrnFileHandeler.h"
#include "IO/VyrnInflate.h"
#include "IO/VyrnRecordClass.h"
#include "Image/VyrnPNGImage.h"

namespace {

constexpr uint8_t kM3GIdentifier[] = {0xAB, 0x4A, 0x53, 0x52, 0x31, 0x38,
                                      0x34, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kPngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

constexpr uint8_t kMajorVersion = 1;
constexpr uint8_t kMinorVersion = 0;

constexpr uint8_t kUncompressed = 0;
constexpr uint8_t kZlibCompressed = 1;
/// The scheme, the two lengths and the checksum.
constexpr uint32_t kSectionOverhead = 13;

constexpr uint8_t kHeaderType = 0;
constexpr uint8_t kLastObjectType = static_cast<uint8_t>(Object3DType::kWorld);
constexpr uint8_t kExternalReferenceType = 255;

constexpr uint32_t kExpectedObjects = 101;
/// Each external file is read by a call within the one before.
constexpr uint32_t kMaxOpenFiles = 32;

template <size_t Length>
bool startsWith(const uint8_t* data, uint32_t length, const uint8_t (&prefix)[Length]) {
    return length >= Length && pVyrnPorting->memcmp(data, prefix, Length) == 0;
}

/// Checks only sequences of two and three bytes; any other byte stands alone.
bool isUtf8(const char* text) {
    while (const auto lead = static_cast<uint8_t>(*text++)) {
        const int continuations = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 0;
        for (int i = 0; i < continuations; ++i) {
            // A terminator in place of a continuation byte fails this test too, so a sequence cut
            // off by the end of the text is never read past it.
            if ((static_cast<uint8_t>(*text++) & 0xC0) != 0x80) {
                return false;
            }
        }
    }
    return true;
}

/// A file in a buffer of its own, which reading other files meanwhile leaves alone.
class FileContents {
public:
    FileContents(const VyrnFileName& folder, const char* name) {
        VyrnFileName path;
        uint32_t capacity = 0;
        if (path.join({folder.c_str(), "/", name})) {
            mData =
                VyrnFileHandeler::Instance()->readFileData(path.c_str(), mSize, mBlock, capacity);
        } else {
            setStatus(kErrUnreadableFile);
        }
    }
    // Frees mBlock and not mData, because a failed read gives null data but may still have
    // allocated the block.
    ~FileContents() { VyrnImageFree(mBlock); }
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    /// Null when the file could not be read.
    const uint8_t* data() const { return mData; }
    uint32_t size() const { return static_cast<uint32_t>(mSize); }

private:
    uint8_t* mBlock = nullptr;
    const uint8_t* mData = nullptr;
    int32_t mSize = 0;
};

/// Through the porting table; where that converts nothing, as the platform's entry does, the
/// characters below 0x80 are taken as they are and any other one fails.
bool narrowUri(const wchar_t* uri, char (&text)[VyrnFileName::kCapacity]) {
    const size_t length = pVyrnPorting->wcslen(uri);
    if (length >= sizeof(text)) {
        return false;
    }
    // A failed conversion, (size_t)-1 in the C library, is caught by the same test as a result
    // that left no room for the terminator.
    const size_t converted = pVyrnPorting->wcstombs(text, uri, sizeof(text));
    if (converted >= sizeof(text)) {
        return false;
    }
    // Zero characters from a text that is not empty mean that the table's entry converted nothing,
    // so the loop below does the work.
    if (converted > 0 || length == 0) {
        return true;
    }
    for (size_t i = 0; i < length; ++i) {
        if (uri[i] < 1 || uri[i] >= 0x80) {
            return false;
        }
        text[i] = static_cast<char>(uri[i]);
    }
    text[length] = '\0';
    return true;
}

void append(VyrnObjectList& list, const VyrnObjectList& objects) {
    for (VyrnObject3D* object : objects) {
        list.push_back(object);
    }
}

} // namespace

/// Keeps a stream current for its lifetime.
class VyrnLoader::StreamScope {
public:
    // The previous stream is noted before the new one is set. Scopes nest: an external file is
    // read in the middle of a record of the referring file, whose stream must be current again
    // afterwards.
    StreamScope(VyrnLoader& loader, VyrnStreamIterator& stream)
        : mLoader(loader), mPrevious(loader.currentStream()) {
        loader.setCurrentStream(&stream);
    }
    ~StreamScope() { mLoader.setCurrentStream(mPrevious); }
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

private:
    VyrnLoader& mLoader;
    VyrnStreamIterator* mPrevious;
};

// Sums the bytes from the stream's position up to `end` and leaves the stream there, so the caller
// can read the stored checksum next. The inner adler32 call yields the starting value.
uint32_t calculateChecksum(VyrnStreamIterator& stream, uint32_t end) {
    const uint32_t length = end > stream.getPosition() ? end - stream.getPosition() : 0;
    return static_cast<uint32_t>(adler32(adler32(0, nullptr, 0), stream.take(length), length));
}

VyrnLoader::FileKind VyrnLoader::readFileIdentifier(const uint8_t* data, uint32_t length) {
    if (startsWith(data, length, kM3GIdentifier)) {
        return kM3GFile;
    }
    return startsWith(data, length, kPngSignature) ? kPngFile : kUnknownFile;
}

bool VyrnLoader::load(const char* name, VyrnObjectList* objects) {
    if (!name || !objects) {
        return vyrnFail(kErrNoFileName);
    }
    const FileContents file(mPath, name);
    if (!file.data()) {
        return false;
    }
    beginLoad(nullptr);
    // The file's own name opens the chain of open files, so a reference back to it is refused.
    const bool loaded = mOpenFiles.push_back(name) && loadObjects(file.data(), file.size(), 0);
    // takeObjects comes first so that it also runs after a failed load: the caller then gets false
    // together with the objects read so far, and has to delete them.
    return takeObjects(*objects) && loaded;
}

// `length` counts from the start of `data`, not from `offset`. Unlike loading by name, a failure
// here deletes the objects already read, and the caller's list gains none.
bool VyrnLoader::load(const uint8_t* data, uint32_t offset, uint32_t length,
                      VyrnObjectList* objects, const VyrnExtReferenceTable* externals) {
    beginLoad(externals);
    if (objects && loadObjects(data, length, offset) && takeObjects(*objects)) {
        return true;
    }
    endLoad();
    return vyrnFail(kErrNotM3G);
}

VyrnObjectList VyrnLoader::loadRoots(const char* name) {
    VyrnObjectList objects;
    if (!load(name, &objects)) {
        deleteObjects(objects);
    }
    // Null entries are the places that takeObjects leaves in front. An object that is no root was
    // referred to by another one, so it is dropped from the list but not deleted.
    const auto isNoRoot = [](const VyrnObject3D* object) { return !object || !object->isRoot(); };
    VyrnObject3D** end = std::remove_if(objects.begin(), objects.end(), isNoRoot);
    objects.resize(static_cast<uint32_t>(end - objects.begin()));
    return objects;
}

void VyrnLoader::loadExternalRef(const wchar_t* uri, const uint8_t* data, uint32_t length,
                                 VyrnExtReferenceTable* externals) {
    if (!externals || !uri) {
        return;
    }
    char text[VyrnFileName::kCapacity] = {};
    if (!narrowUri(uri, text)) {
        setLastError(kErrMalformedData);
        return;
    }
    // loadExternal looks the file up by the same hash of the narrow text, so both sides must form
    // the key alike. The first data given for a name stays.
    const uint32_t key = VyrnHash::RSHash(text);
    if (externals->find(key)) {
        return;
    }
    VyrnBuffer<uint8_t> copy;
    auto* reference =
        data && copy.assign(data, length) ? new ExtReference(std::move(copy)) : nullptr;
    // The table takes the reference only when insert succeeds; otherwise it is still ours to
    // delete. Null data also ends here and is reported as out of memory.
    if (!reference || !externals->insert(key, reference)) {
        delete reference;
        setLastError(kErrOutOfMemory);
    }
}

void VyrnLoader::beginLoad(const VyrnExtReferenceTable* externals) {
    setVersion(kMajorVersion, kMinorVersion);
    beginNotes();
    mExternals = externals;
    mFile.objects.reserve(kExpectedObjects);
}

// After a successful takeObjects both lists are empty, so this deletes objects only when a load
// was given up or the caller's list had no room.
void VyrnLoader::endLoad() {
    deleteObjects(mFile.objects);
    deleteObjects(mUnindexed);
    mFile = {};
    mOpenFiles.reset();
    mExternals = nullptr;
}

bool VyrnLoader::takeObjects(VyrnObjectList& objects) {
    // Room for everything is made at once, so the appends below need no check and the objects move
    // over completely or not at all.
    const bool hasRoom = objects.reserve(objects.size() + getObjectCount() + mUnindexed.size());
    if (hasRoom) {
        // Leaves kFirstIndex places in front, so in a list that came in empty an object's position
        // equals its index in the file. The unindexed objects follow at the end and shift nothing.
        objects.resize(objects.size() + kFirstIndex);
        append(objects, std::exchange(mFile.objects, {}));
        append(objects, std::exchange(mUnindexed, {}));
    }
    endLoad();
    return hasRoom || vyrnFail(kErrOutOfMemory);
}

bool VyrnLoader::loadObjects(const uint8_t* data, uint32_t length, uint32_t position) {
    if (!data) {
        return vyrnFail(kErrNoData);
    }
    if (position >= length) {
        return vyrnFail(kErrStartOutsideData);
    }
    VyrnStreamIterator file(data + position, length - position);
    switch (readFileIdentifier(file.getData(), file.getLength())) {
        case kM3GFile: return readSections(file) || vyrnFail(kErrMalformedData);
        case kPngFile: return loadPng(file.getData(), file.getLength());
        default: return vyrnFail(kErrNotM3G);
    }
}

bool VyrnLoader::loadPng(const uint8_t* data, uint32_t length) {
    auto* image = new VyrnPNGImage;
    if (image) {
        image->setFlipImage(false);
    }
    if (image && !image->load(data, length)) {
        delete image;
        return vyrnFail(kErrBadPng);
    }
    // A null image goes on to store, which reports it as out of memory.
    return store(image);
}

bool VyrnLoader::readSections(VyrnStreamIterator& file) {
    file.skip(sizeof(kM3GIdentifier));
    // The first section has to contain the header, which sets mFile.size. Without one the size is
    // still 0, less than the position, and the file is refused.
    if (!readSection(file) || mFile.size < file.getPosition() || mFile.size > file.getLength()) {
        return false;
    }
    // Ends the stream at the size the header gives, so bytes after it are not taken for sections:
    // of 520 bytes with a stated size of 500, the last 20 are ignored.
    file.setNewData(file.getData(), mFile.size, file.getPosition());
    while (!file.isEnd()) {
        if (!readSection(file)) {
            return false;
        }
    }
    return true;
}

bool VyrnLoader::readSection(VyrnStreamIterator& file) {
    // This copy stays at the section's start, because the checksum also covers the scheme and the
    // two lengths that `file` reads now.
    VyrnStreamIterator checked = file;
    const uint8_t scheme = file.loadUInt8();
    const uint32_t totalLength = file.loadUInt32();
    const uint32_t inflatedLength = file.loadUInt32();
    // The total includes the 13 bytes of overhead, so 113 means 100 stored bytes. The lower bound
    // keeps the subtraction below from wrapping, the upper one keeps `end` within the data.
    if (file.failed() || totalLength < kSectionOverhead || totalLength > checked.bytesLeft()) {
        return vyrnFail(kErrMalformedData);
    }
    if (scheme != kUncompressed && scheme != kZlibCompressed) {
        return vyrnFail(kErrBadCompression);
    }
    const uint32_t storedLength = totalLength - kSectionOverhead;
    const uint32_t end = file.getPosition() + storedLength;
    // Must run before the stored checksum is loaded, since it moves `checked` to that place.
    const uint32_t checksum = calculateChecksum(checked, end);
    if (checksum != checked.loadUInt32() ||
        (scheme == kUncompressed && storedLength != inflatedLength)) {
        return vyrnFail(kErrMalformedData);
    }
    const bool read = scheme == kUncompressed ? readObjects(file, end)
                                              : readCompressedObjects(file.getDataPosition(),
                                                                      storedLength, inflatedLength);
    // After a plain section `file` stands at the checksum, after a compressed one still at the
    // stored data; taking the position of `checked` brings both to the next section.
    return read && file.setPosition(checked.getPosition());
}

bool VyrnLoader::readCompressedObjects(const uint8_t* data, uint32_t length,
                                       uint32_t inflatedLength) {
    // Tested before allocating, so 100 stored bytes can claim at most 103,200.
    if (inflatedLength > uint64_t{length} * kMaxInflateRatio) {
        return vyrnFail(kErrBadCompression);
    }
    // Some bodies want a byte beyond their end, which in a plain section the checksum provides.
    VyrnBuffer<uint8_t> inflated;
    if (!inflated.allocateZeroed(uint64_t{inflatedLength} + 1)) {
        return vyrnFail(kErrOutOfMemory);
    }
    // The extra byte is offered as well, so a stream one byte longer than claimed shows up as a
    // wrong length.
    uint32_t produced = inflated.size();
    if (vyrnUncompress(inflated.data(), produced, data, length) != Z_OK ||
        produced != inflatedLength) {
        return vyrnFail(kErrBadCompression);
    }
    VyrnStreamIterator source(inflated.data(), inflated.size());
    return readObjects(source, inflatedLength);
}

// Objects must fill the range exactly. One that starts before `end` and runs past it fails the
// last test, even if the source has bytes beyond.
bool VyrnLoader::readObjects(VyrnStreamIterator& source, uint32_t end) {
    while (source.getPosition() < end) {
        if (!readUncompressedObject(source)) {
            return false;
        }
    }
    return source.getPosition() == end || vyrnFail(kErrMalformedData);
}

bool VyrnLoader::readUncompressedObject(VyrnStreamIterator& source) {
    const StreamScope current(*this, source);
    const uint8_t type = source.loadUInt8();
    const uint32_t length = source.loadUInt32();
    if (!ok() || length > source.bytesLeft()) {
        return fail();
    }
    const uint32_t end = source.getPosition() + length;
    if (!judge([&] { return readBody(type); })) {
        return false;
    }
    // Recorded only after the body is read, because readExternalReference checks the type of the
    // object before it.
    mFile.lastObjectType = type;
    // A body must use up exactly the length it was given; reading less fails just as reading more
    // does.
    return source.getPosition() == end || fail();
}

bool VyrnLoader::readBody(uint8_t type) {
    if (type == kHeaderType) {
        return readHeader();
    }
    if (type == kExternalReferenceType) {
        return readExternalReference();
    }
    if (type > kLastObjectType) {
        return fail(kErrReservedObjectType);
    }
    VyrnObject3D* object = VyrnRecordClass::find(type)->create();
    const bool loaded = object && object->load(this);
    // The object is stored even when its load failed, so that it has an owner to delete it. It
    // gets its index only after its body is read, so it can refer to earlier objects but not to
    // itself.
    return store(object) && loaded;
}

bool VyrnLoader::readHeader() {
    const uint8_t major = stream().loadUInt8();
    const uint8_t minor = stream().loadUInt8();
    if (major != kMajorVersion || minor != kMinorVersion) {
        return fail(kErrNotM3G);
    }
    const uint8_t hasExternalReferences = stream().loadUInt8();
    const int32_t fileSize = stream().loadInt32();
    const int32_t contentSize = stream().loadInt32();
    // A second header fails here, since the first one left a size above 0. An external file starts
    // with a fresh mFile and so may have its own.
    const bool isFirst = mFile.size == 0 && mFile.objects.empty();
    if (!isFirst || hasExternalReferences > 1 || fileSize <= 0 || contentSize < 0) {
        return fail();
    }
    mFile.size = static_cast<uint32_t>(fileSize);
    // The text is not kept; it is read to move the stream on and to have its encoding checked.
    readText();
    return ok();
}

const char* VyrnLoader::readText() {
    const char* text = stream().viewString();
    if (!isUtf8(text)) {
        fail();
    }
    return text;
}

bool VyrnLoader::readBoolean() {
    const uint8_t value = stream().loadUInt8();
    // Any value above 1 is an error and reads as false.
    return value <= 1 ? value == 1 : fail(kErrPastEndOfData);
}

bool VyrnLoader::readExternalReference() {
    // External references may follow only the header or one another.
    if (mFile.lastObjectType != kHeaderType && mFile.lastObjectType != kExternalReferenceType) {
        return fail(kErrMisplacedExternal);
    }
    const char* uri = readText();
    const auto isUri = [uri](const char* name) { return pVyrnPorting->strcmp(name, uri) == 0; };
    // The name must fit a VyrnFileName. A name already in the chain is refused, so a file that
    // leads back to itself cannot recurse forever; the same file may still be referred to twice in
    // a row, because its name is removed after each read.
    if (!ok() || pVyrnPorting->strlen(uri) >= VyrnFileName::kCapacity ||
        mOpenFiles.size() >= kMaxOpenFiles ||
        std::any_of(mOpenFiles.begin(), mOpenFiles.end(), isUri)) {
        return fail();
    }
    if (!mOpenFiles.push_back(uri)) {
        return fail(kErrOutOfMemory);
    }
    // The external file gets its own size, object numbering and last type. The referrer's state
    // returns before adoptExternal runs, so the adopted object is numbered in the referring file.
    File referrer = std::exchange(mFile, {});
    const bool loaded = loadExternal(uri);
    File external = std::exchange(mFile, std::move(referrer));
    mOpenFiles.pop_back();
    if (!loaded) {
        deleteObjects(external.objects);
        return false;
    }
    return adoptExternal(external.objects);
}

bool VyrnLoader::loadExternal(const char* uri) {
    // With a table of preloaded files, only the table is consulted and nothing is read from the
    // folder.
    if (mExternals) {
        const ExtReference* preloaded = mExternals->find(VyrnHash::RSHash(uri));
        return preloaded ? loadObjects(preloaded->getData().data(), preloaded->getData().size(), 0)
                         : fail(kErrNotM3G);
    }
    const FileContents file(mPath, uri);
    return file.data() ? loadObjects(file.data(), file.size(), 0) : fail(kErrNoData);
}

// Only the first root gets an index in the referring file. An external file with five objects
// therefore uses up one index, and the other four wait in mUnindexed for takeObjects.
bool VyrnLoader::adoptExternal(VyrnObjectList& objects) {
    VyrnObject3D** root = std::find_if(objects.begin(), objects.end(),
                                       [](const VyrnObject3D* object) { return object->isRoot(); });
    if (root == objects.end() || !mUnindexed.reserve(mUnindexed.size() + objects.size())) {
        // The code is chosen before deleteObjects, while `root` can still be compared with the
        // list's end.
        const VyrnErrorCode code = root == objects.end() ? kErrNotM3G : kErrOutOfMemory;
        deleteObjects(objects);
        return fail(code);
    }
    // Copied out first, because `root` points into the list that remove changes.
    VyrnObject3D* indexed = *root;
    objects.remove(indexed);
    append(mUnindexed, objects);
    return store(indexed);
}

// Takes ownership in either case: on failure the object is deleted, so callers must not touch it
// afterwards. An object counts as a root until getObjectByIndex hands it out.
bool VyrnLoader::store(VyrnObject3D* object) {
    const uint32_t index = getObjectCount();
    if (!object || !mFile.objects.push_back(object)) {
        delete object;
        return vyrnFail(kErrOutOfMemory);
    }
    object->setRoot(true);
    object->setUserObject(reinterpret_cast<void*>(uintptr_t{index}));
    if (dynamic_cast<VyrnPNGImage*>(object)) {
        object->setUserID(static_cast<int32_t>(index));
    }
    return true;
}

// Being asked for makes an object somebody's child, so its root flag is cleared. An index below
// kFirstIndex is a null reference and no error, while one not yet stored is an error, so a
// reference can only point backwards.
VyrnObject3D* VyrnLoader::getObjectByIndex(uint32_t index) {
    if (index >= getObjectCount()) {
        if (currentStream()) {
            fail(kErrReferenceAhead);
        } else {
            setLastError(kErrReferenceAhead);
        }
        return nullptr;
    }
    if (index < kFirstIndex) {
        return nullptr;
    }
    VyrnObject3D* object = mFile.objects[index - kFirstIndex];
    object->setRoot(false);
    return object;
}
