#pragma once

#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Hash.h"
#include "IO/VyrnFileName.h"
#include "IO/VyrnRecordReader.h"

/// The contents of an external file, given to the loader beforehand.
class ExtReference : public VyrnAllocated {
public:
    explicit ExtReference(VyrnBuffer<uint8_t> data) : mData(std::move(data)) {}
    virtual ~ExtReference() = default;

    const VyrnBuffer<uint8_t>& getData() const { return mData; }

private:
    VyrnBuffer<uint8_t> mData;
};

/// By the hash of their URIs. The caller empties it with removeAllWithValue.
using VyrnExtReferenceTable = VyrnStl_Hash<uint32_t, ExtReference*>;

/// Loads M3G (JSR 184) files into the current memory unit. A PNG file is accepted wherever an M3G
/// file is, as a single image.
///
/// A load appends to the caller's list, which then owns them: two nulls, for the null reference and
/// the header; the file's objects in the order of their indices; and last the remaining objects of
/// external files, whose roots alone have indices.
class VyrnLoader : public VyrnSingleton<VyrnLoader>, public VyrnRecordReader {
public:
    enum FileKind : int32_t { kM3GFile = 0, kPngFile = 1, kUnknownFile = 2 };

    /// The folder of files and URIs, without a final separator. False when it is too long.
    bool setPath(const char* folder) { return mPath.assign(folder); }

    /// After a failure the list still receives what was read. Whatever is wrong within a section
    /// ends as kErrMalformedData.
    bool load(const char* name, VyrnObjectList* objects);

    /// Takes external files from `externals` alone, when it is given. A failure deletes what was
    /// read and ends as kErrNotM3G.
    bool load(const uint8_t* data, uint32_t offset, uint32_t length, VyrnObjectList* objects,
              const VyrnExtReferenceTable* externals = nullptr);

    /// The objects that nothing refers to. The others go with their memory unit. Empty after a
    /// failure.
    VyrnObjectList loadRoots(const char* name);

    /// Enters a copy of the data, unless the table has that URI already.
    static void loadExternalRef(const wchar_t* uri, const uint8_t* data, uint32_t length,
                                VyrnExtReferenceTable* externals);

    static FileKind readFileIdentifier(const uint8_t* data, uint32_t length);

    /// The steps of a load, for objects that come without a file around them. The first reads a
    /// type, a length and a body, and gives the object the next index; the second ends the load.
    bool readUncompressedObject(VyrnStreamIterator& source);
    bool takeObjects(VyrnObjectList& objects);

    /// Only earlier objects can be referred to: any later index fails the record.
    VyrnObject3D* getObjectByIndex(uint32_t index) override;

    /// The index of the object being read.
    uint32_t getObjectCount() const { return kFirstIndex + mFile.objects.size(); }

    /// A boolean byte. One above 1 fails the record with kErrPastEndOfData and reads as false.
    bool readBoolean();

    /// Debug output, which this engine does not produce.
    void write(const char*, ...) {}
    void writeSameLine(const char*, ...) {}

private:
    static constexpr uint32_t kFirstIndex = 2;

    /// What is known of the file being read; set aside while an external one is.
    struct File {
        VyrnObjectList objects;
        /// From the header; 0 until it has been read.
        uint32_t size = 0;
        uint8_t lastObjectType = 0;
    };

    class StreamScope;

    void beginLoad(const VyrnExtReferenceTable* externals);
    /// Deletes the objects that were not taken.
    void endLoad();
    bool loadObjects(const uint8_t* data, uint32_t length, uint32_t position);
    bool loadPng(const uint8_t* data, uint32_t length);
    bool readSections(VyrnStreamIterator& file);
    bool readSection(VyrnStreamIterator& file);
    bool readCompressedObjects(const uint8_t* data, uint32_t length, uint32_t inflatedLength);
    bool readObjects(VyrnStreamIterator& source, uint32_t end);
    bool readBody(uint8_t type);
    bool readHeader();
    bool readExternalReference();
    bool loadExternal(const char* uri);
    bool adoptExternal(VyrnObjectList& objects);
    const char* readText();
    bool store(VyrnObject3D* object);

    File mFile;
    /// The objects of external files that have no index in this one.
    VyrnObjectList mUnindexed;
    /// The names of the files being read, outermost first.
    VyrnStl_Vector<const char*> mOpenFiles;
    const VyrnExtReferenceTable* mExternals = nullptr;
    VyrnFileName mPath;
};

/// The Adler-32 of the bytes from the stream's position to `end`, which becomes its position.
uint32_t calculateChecksum(VyrnStreamIterator& stream, uint32_t end);

/// Hooks around a load, without effect.
inline void loadCheckStart() {}
inline void loadCheckEnd() {}
