#pragma once

#include <cstdint>

// Reading shader sources from files. A path of more than 255 characters cannot be opened.

/// The file's size plus one for the terminator; -1 when it cannot be opened.
int32_t getShaderSize(const char* path);

/// Reads up to `length` bytes and terminates them, so the buffer holds one byte more. Returns their
/// number; -1 when the file cannot be opened, 0 when it cannot be read.
int32_t readShader(const char* path, char* buffer, int32_t length);

/// Leaves the text in `*source`, for the caller to `free`, and returns its size with the
/// terminator. An unreadable or empty file gives 0 and null.
int32_t readShaderSource(const char* path, char** source);
