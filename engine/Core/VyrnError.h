#pragma once

#include "Core/VyrnErrorCode.h"
#include "Core/VyrnSingleton.h"

/// The engine's error register. A code stays until it is overwritten, and nothing is drawn while
/// one is pending: whoever has dealt with a failure clears it.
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

/// Records the code and gives false, for `return vyrnFail(kErr...);`.
inline bool vyrnFail(VyrnErrorCode code) {
    setLastError(code);
    return false;
}
