#pragma once

#include "vexo_OS.h"

class vexo_IAllocator;

/// The text of the most recent failure, for the whole process.
class vexo_LastError {
public:
    static vexo_LastError& Instance();
    static void ReleaseInstance();

    /// Chooses where the next instance comes from; the native allocator until then.
    static void SetAllocator(vexo_IAllocator& allocator);
    static vexo_IAllocator& GetAllocator();

    vexo_LastError(const vexo_LastError&) = delete;
    vexo_LastError& operator=(const vexo_LastError&) = delete;

    /// Keeps at most 510 characters and logs them as an error; the arguments may include the
    /// current text. A null format empties the text and logs nothing.
    void SetLastErrorStr(const char* format, ...) VEXO_PRINTF(2, 3);
    /// Keeps the pointer, not a copy, and logs nothing.
    void SetLastErrorConstStr(const char* text);
    /// Never null.
    const char* GetLastErrorStr() const { return mCurrent; }

private:
    explicit vexo_LastError(vexo_IAllocator* source) : mSource(source) {}

    static vexo_LastError* mspInstance;
    static vexo_IAllocator* mspAllocator;

    vexo_IAllocator* mSource;
    char mFormatted[kLogLineSize] = {};
    const char* mCurrent = mFormatted;
};
