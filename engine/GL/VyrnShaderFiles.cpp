/*
 * Loads a whole file into a terminated string on the heap. readShaderSource opens the file twice,
 * first through getShaderSize to learn how much to allocate, then through readShader to fill the
 * buffer.
 */
#include "GL/VyrnShaderFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxPathLength = 255;

std::FILE* openShader(const char* path) {
    return path && std::strlen(path) <= kMaxPathLength ? std::fopen(path, "rb") : nullptr;
}

} // namespace

int32_t getShaderSize(const char* path) {
    std::FILE* file = openShader(path);
    if (!file) {
        return -1;
    }
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::fclose(file);
    // A file of 10 bytes gives 11. INT32_MAX itself is refused because adding one would overflow.
    return size >= 0 && size < INT32_MAX ? static_cast<int32_t>(size + 1) : -1;
}

int32_t readShader(const char* path, char* buffer, int32_t length) {
    std::FILE* file = openShader(path);
    if (!file) {
        return -1;
    }
    const size_t count = length > 0 ? std::fread(buffer, 1, static_cast<size_t>(length), file) : 0;
    // `count` is at most `length`, so the terminator lands at buffer[length] at the latest.
    buffer[count] = '\0';
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? 0 : static_cast<int32_t>(count);
}

int32_t readShaderSource(const char* path, char** source) {
    const int32_t size = getShaderSize(path);
    *source = size > 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(size))) : nullptr;
    // An empty file has size 1 and reads 0 bytes, so it ends in the failure path.
    if (*source && readShader(path, *source, size - 1) > 0) {
        return size;
    }
    std::printf("Cannot read the file %s\n", path ? path : "");
    std::free(*source);
    *source = nullptr;
    return 0;
}
