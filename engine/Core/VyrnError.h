#pragma once

#include "Core/VyrnErrorCode.h"
#include "Core/VyrnSingleton.h"

/// The engine's error register. A code stays until it is overwritten: whoever has dealt with a
/// failure clears it. A task of many parts stops at a part that records one, unless the parts
/// may fail alone (`VyrnFailuresApart`), as the nodes of a frame do.
class VyrnError : public VyrnSingleton<VyrnError> {
public:
    /// The register has static storage, so that it also works while there is no engine memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void*) {}

    void setLastError(int32_t code) { mLastError = code; }
    int32_t getLastError() const { return mLastError; }

    /// The status word tells why the last file or image could not be read.
    void setStatus(int32_t status) { mStatus = status; }
    int32_t getStatus() const { return mStatus; }

private:
    int32_t mLastError = kErrNone;
    int32_t mStatus = kErrNone;
};

inline void setLastError(int32_t code) {
    VyrnError::Instance()->setLastError(code);
}

inline int32_t getLastError() {
    return VyrnError::Instance()->getLastError();
}

inline bool isErrorPending() {
    return getLastError() != kErrNone;
}

inline void setStatus(int32_t status) {
    VyrnError::Instance()->setStatus(status);
}

/// For a task whose parts may each fail alone, such as the nodes of a frame. The register is clear
/// while the task runs; `setAside` after a part that failed lets the next part run as if nothing
/// had, and at the end the register holds the task's first failure, or else what it held before.
class VyrnFailuresApart {
public:
    VyrnFailuresApart() : mBefore(getLastError()) { setLastError(kErrNone); }
    ~VyrnFailuresApart() {
        setAside();
        setLastError(mFirst != kErrNone ? mFirst : mBefore);
    }
    VyrnFailuresApart(const VyrnFailuresApart&) = delete;
    VyrnFailuresApart& operator=(const VyrnFailuresApart&) = delete;

    void setAside() {
        if (mFirst == kErrNone) {
            mFirst = getLastError();
        }
        setLastError(kErrNone);
    }
    /// Whether a part of the task has failed so far.
    bool hasFailed() const { return mFirst != kErrNone || isErrorPending(); }

private:
    int32_t mBefore;
    int32_t mFirst = kErrNone;
};

/// Records the code and gives false, for `return vyrnFail(kErr...);`.
inline bool vyrnFail(VyrnErrorCode code) {
    setLastError(code);
    return false;
}
