#pragma once

#include "Core/VyrnError.h"
#include "IO/VyrnStreamIterator.h"
#include "Scene/VyrnObject3D.h"

/// What a record body needs of either loader: the bytes, the format version, and the objects read
/// before it. A failure belongs to the load at hand, whatever the error register held before.
class VyrnRecordReader {
public:
    /// Only during a load.
    VyrnStreamIterator& stream() const { return *mStream; }

    bool isVersion2() const { return mVersion2; }

    /// Majors other than 1 and 2 change nothing.
    void setVersion(uint8_t major, uint8_t /*minor*/) {
        if (major == 1 || major == 2) {
            mVersion2 = major == 2;
        }
    }

    /// Null when the index names no object.
    virtual VyrnObject3D* getObjectByIndex(uint32_t index) = 0;

    /// True while nothing has failed: a body ends with `return loader->ok();`.
    bool ok() const { return !mStream->failed(); }

    /// Fails the record and gives false. The first failure keeps its code, since what is read after
    /// it is meaningless.
    bool fail(VyrnErrorCode code = kErrMalformedData) { return ok() && mStream->fail(code); }

    /// Records a fault that leaves the record readable, such as a track that refuses its property:
    /// the record and the load go on, and the code is left in the error register unless a later
    /// one takes its place. A later record of the same load that records the code itself, as an
    /// object given such a track does, goes on too.
    void note(VyrnErrorCode code) {
        mNoted = code;
        ++mNoteCount;
    }

    /// Sets `object` to the object at the index, or to null for none. One that is not a T, or of a
    /// subclass, fails the record. Gives ok().
    template <typename T>
    bool resolve(uint32_t index, T*& object) {
        VyrnObject3D* found = ok() ? getObjectByIndex(index) : nullptr;
        object = dynamic_cast<T*>(found);
        return found && !object ? fail() : ok();
    }

    /// Reads a 32-bit index and resolves it.
    template <typename T>
    bool readOptional(T*& object) {
        return resolve(mStream->loadUInt32(), object);
    }

    /// The same, but no object fails the record with `missing`.
    template <typename T>
    bool readRequired(T*& object, VyrnErrorCode missing = kErrMalformedData) {
        return readOptional(object) && (object || fail(missing));
    }

protected:
    ~VyrnRecordReader() = default;

    VyrnStreamIterator* currentStream() const { return mStream; }
    void setCurrentStream(VyrnStreamIterator* stream) { mStream = stream; }

    /// Forgets what earlier loads noted.
    void beginNotes() { mNoted = kErrNone; }

    /// Runs a record body and gives whether it succeeded and recorded nothing but what was noted.
    /// A failure always leaves a code; success leaves the error register as it was, or holding the
    /// code noted.
    template <typename Body>
    bool judge(Body body) {
        const int32_t earlierError = getLastError();
        const uint32_t earlierNotes = mNoteCount;
        setLastError(kErrNone);
        const bool succeeded = body() && ok();
        const int32_t recorded = getLastError();
        if (!succeeded || (recorded != kErrNone && recorded != mNoted)) {
            if (recorded == kErrNone) {
                setLastError(kErrMalformedData);
            }
            return false;
        }
        const bool notedHere = mNoteCount != earlierNotes;
        setLastError(recorded != kErrNone ? recorded : notedHere ? mNoted : earlierError);
        return true;
    }

private:
    VyrnStreamIterator* mStream = nullptr;
    bool mVersion2 = false;
    VyrnErrorCode mNoted = kErrNone;
    uint32_t mNoteCount = 0;
};
