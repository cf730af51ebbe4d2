#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "vexo_OS.h"

namespace {

wchar_t tempPath[kMaxPathSize];

FILE* streamOf(vexo_FileHandle file) {
    return static_cast<FILE*>(file);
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
    if (path == nullptr || std::strlen(path) >= kMaxPathSize || letters == nullptr) {
        return nullptr;
    }
    FILE* stream = std::fopen(path, letters);
    if (stream == nullptr) {
        vexo_LogEx(__FILE__, __LINE__, "FS", "DBG", "Open File %s Error", path);
        return nullptr;
    }
    vexo_LogEx(__FILE__, __LINE__, "FS", "DBG", "Open File %s Succeeded", path);
    if (mode != kOpenRead) {
        // Closing reports nothing, so a full disk has to show in the write itself.
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

vexo_FileHandle vexo_OpenFileW(const char* path, vexo_OpenMode mode) {
    return vexo_OpenFile(path, mode);
}

void vexo_CloseFile(vexo_FileHandle file) {
    if (file != nullptr) {
        std::fclose(streamOf(file));
    }
}

vexo_uint32 vexo_Read(vexo_FileHandle file, void* buffer, vexo_uint32 count) {
    return static_cast<vexo_uint32>(std::fread(buffer, 1, count, streamOf(file)));
}

vexo_uint32 vexo_Write(vexo_FileHandle file, const void* data, vexo_uint32 count) {
    return static_cast<vexo_uint32>(std::fwrite(data, 1, count, streamOf(file)));
}

vexo_uint32 vexo_GetFileSize(vexo_FileHandle file) {
    struct stat status {};
    if (fstat(fileno(streamOf(file)), &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    std::rewind(streamOf(file));
    const auto size = static_cast<uint64_t>(status.st_size);
    return size <= INT32_MAX ? static_cast<vexo_uint32>(size) : 0;
}

int vexo_DeleteFileW(const char* path) {
    return unlink(path);
}

void vexo_SetTempPath(const wchar_t* path) {
    std::wcsncpy(tempPath, path, kMaxPathSize);
}

void vexo_GetTempPath(wchar_t* destination) {
    std::wcsncpy(destination, tempPath, kMaxPathSize);
}
