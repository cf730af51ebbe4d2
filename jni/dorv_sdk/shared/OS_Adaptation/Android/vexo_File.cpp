/*
 * Wraps C streams in heap records that callers hold as opaque handles. A record lives from a
 * successful vexo_OpenFile to vexo_CloseFile, and reading, writing and sizing need a live handle,
 * as only closing accepts null. The temporary path is separate state, shared by the whole process
 * and set without a lock.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "vexo_OS.h"

/// What a file handle stands for. The path is kept for diagnostics.
struct vexo_File {
    FILE* stream;
    char path[kMaxPathSize];
};

namespace {

// Zero at start, so reading it before it is set gives an empty path.
wchar_t tempPath[kMaxPathSize];

vexo_File* recordOf(vexo_FileHandle file) {
    return static_cast<vexo_File*>(file);
}

FILE* streamOf(vexo_FileHandle file) {
    return recordOf(file)->stream;
}

const char* streamMode(vexo_OpenMode mode) {
    switch (mode) {
        case kOpenRead: return "r";
        case kOpenWrite: return "w";
        case kOpenAppend: return "a";
    }
    return nullptr;
}

} // namespace

vexo_FileHandle vexo_OpenFile(const char* path, vexo_OpenMode mode) {
    const char* letters = streamMode(mode);
    // The length is checked before the strcpy below: 255 characters fit, 256 leave no room for the
    // terminator.
    if (path == nullptr || std::strlen(path) >= kMaxPathSize || letters == nullptr) {
        return nullptr;
    }
    auto* file = static_cast<vexo_File*>(std::malloc(sizeof(vexo_File)));
    if (file == nullptr) {
        return nullptr;
    }
    std::strcpy(file->path, path);
    file->stream = std::fopen(path, letters);
    if (file->stream == nullptr) {
        vexo_LogEx(__FILE__, __LINE__, "FS", "DBG", "Open File %s Error", path);
        std::free(file);
        return nullptr;
    }
    vexo_LogEx(__FILE__, __LINE__, "FS", "DBG", "Open File %s Succeeded", path);
    if (mode != kOpenRead) {
        // Closing reports nothing, so a full disk has to show in the write itself.
        std::setvbuf(file->stream, nullptr, _IONBF, 0);
    }
    return file;
}

vexo_FileHandle vexo_OpenFileW(const char* path, vexo_OpenMode mode) {
    return vexo_OpenFile(path, mode);
}

void vexo_CloseFile(vexo_FileHandle handle) {
    vexo_File* file = recordOf(handle);
    if (file == nullptr) {
        return;
    }
    if (file->stream != nullptr) {
        std::fclose(file->stream);
        file->stream = nullptr;
    }
    // The record goes last, since the stream is reached through it.
    std::free(file);
}

vexo_uint32 vexo_Read(vexo_FileHandle file, void* buffer, vexo_uint32 count) {
    return static_cast<vexo_uint32>(std::fread(buffer, 1, count, streamOf(file)));
}

vexo_uint32 vexo_Write(vexo_FileHandle file, const void* data, vexo_uint32 count) {
    return static_cast<vexo_uint32>(std::fwrite(data, 1, count, streamOf(file)));
}

vexo_uint32 vexo_GetFileSize(vexo_FileHandle file) {
    struct stat status {};
    // An early return here leaves the read position where it was.
    if (fstat(fileno(streamOf(file)), &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    std::rewind(streamOf(file));
    const auto size = static_cast<uint64_t>(status.st_size);
    // A file of 3000000000 bytes exceeds INT32_MAX, 2147483647, and reports 0, just like an empty
    // one.
    return size <= INT32_MAX ? static_cast<vexo_uint32>(size) : 0;
}

int vexo_DeleteFileW(const char* path) {
    return unlink(path);
}

void vexo_SetTempPath(const wchar_t* path) {
    // wcsncpy adds no terminator when the path fills the count, hence the next line.
    std::wcsncpy(tempPath, path, kMaxPathSize - 1);
    tempPath[kMaxPathSize - 1] = L'\0';
}

void vexo_GetTempPath(wchar_t* destination) {
    std::wcsncpy(destination, tempPath, kMaxPathSize);
}
