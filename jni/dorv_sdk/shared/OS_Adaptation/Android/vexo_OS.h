#pragma once

#include <cstdarg>

#include "vexo_Types.h"

/// Logs a failed condition; execution always continues.
#define VEXO_ASSERT(condition) \
    vexo_assert_msg(__FILE__, __LINE__, (condition) ? 1 : 0, "%s", #condition)

/// Opaque to callers: made by `vexo_OpenFile`, released by `vexo_CloseFile`.
using vexo_FileHandle = void*;
using vexo_SoundHandle = void*;

enum vexo_OpenMode : int { kOpenRead = 0, kOpenWrite = 1, kOpenAppend = 2 };

enum vexo_SoundType : int { kSoundSync = 0, kSoundAsync = 1, kSoundLoop = 2 };

/// Characters in a path, the terminator included.
constexpr size_t kMaxPathSize = 256;

/// Characters in a log line, the terminator included; longer lines are cut.
constexpr size_t kLogLineSize = 512;

/// The only place where the foundation touches the platform. A function without a comment behaves
/// as its namesake in the C library.
extern "C" {

/// Null when the file cannot be opened, the path is too long or the mode is unknown.
VEXO_EXPORT vexo_FileHandle vexo_OpenFile(const char* path, vexo_OpenMode mode);
/// Takes an 8-bit path despite its name, as `vexo_DeleteFileW` does.
VEXO_EXPORT vexo_FileHandle vexo_OpenFileW(const char* path, vexo_OpenMode mode);
VEXO_EXPORT void vexo_CloseFile(vexo_FileHandle file);
/// The number of bytes read.
VEXO_EXPORT vexo_uint32 vexo_Read(vexo_FileHandle file, void* buffer, vexo_uint32 count);
/// The number of bytes that reached the file.
VEXO_EXPORT vexo_uint32 vexo_Write(vexo_FileHandle file, const void* data, vexo_uint32 count);
/// Leaves the file at its start. 0 for anything but a regular file of at most INT32_MAX bytes.
VEXO_EXPORT vexo_uint32 vexo_GetFileSize(vexo_FileHandle file);
/// 0 on success, -1 on failure.
VEXO_EXPORT int vexo_DeleteFileW(const char* path);
/// Keeps at most `kMaxPathSize` - 1 wide characters of the path.
VEXO_EXPORT void vexo_SetTempPath(const wchar_t* path);
/// Writes `kMaxPathSize` wide characters.
VEXO_EXPORT void vexo_GetTempPath(wchar_t* destination);

VEXO_EXPORT size_t vexo_strlen(const char* text);
VEXO_EXPORT int vexo_strcmp(const char* left, const char* right);
VEXO_EXPORT int vexo_strncmp(const char* left, const char* right, size_t count);
VEXO_EXPORT char* vexo_strcpy(char* destination, const char* source);
VEXO_EXPORT char* vexo_strncpy(char* destination, const char* source, size_t count);
VEXO_EXPORT char* vexo_strcat(char* destination, const char* source);
VEXO_EXPORT char* vexo_strncat(char* destination, const char* source, size_t count);
VEXO_EXPORT const char* vexo_strchr(const char* text, int character);
VEXO_EXPORT const char* vexo_strrchr(const char* text, int character);
VEXO_EXPORT const char* vexo_strstr(const char* text, const char* pattern);
VEXO_EXPORT char* vexo_strtok(char* text, const char* delimiters);
/// `strncpy`, skipped for a null destination; gives the larger of the source's length and `count`.
VEXO_EXPORT size_t vexo_mbscpy(char* destination, const char* source, size_t count);
/// Change ASCII letters only, in place.
VEXO_EXPORT char* vexo_strupr(char* text);
VEXO_EXPORT char* vexo_strlwr(char* text);

/// Reads a '.' as the decimal point whatever the process's locale, as `vexo_atof` does.
VEXO_EXPORT double vexo_strtod(const char* text, char** end);
VEXO_EXPORT double vexo_atof(const char* text);
VEXO_EXPORT long vexo_strtol(const char* text, char** end, int base);
/// Saturates at the limits of `int`.
VEXO_EXPORT int vexo_atoi(const char* text);
/// Upper-case digits in a base from 2 to 36; any other base gives the empty text.
VEXO_EXPORT char* vexo_itoa(int value, char* buffer, int base);

VEXO_EXPORT int vexo_vsnprintf(char* buffer, size_t size, const char* format, va_list arguments)
    VEXO_PRINTF(3, 0);
/// Always returns 0, never the length.
VEXO_EXPORT int vexo_snprintf(char* buffer, size_t size, const char* format, ...) VEXO_PRINTF(3, 4);
VEXO_EXPORT int vexo_sprintf(char* buffer, const char* format, ...) VEXO_PRINTF(2, 3);

VEXO_EXPORT size_t vexo_wcslen(const wchar_t* text);
VEXO_EXPORT int vexo_wcscmp(const wchar_t* left, const wchar_t* right);
VEXO_EXPORT int vexo_wcsncmp(const wchar_t* left, const wchar_t* right, size_t count);
VEXO_EXPORT wchar_t* vexo_wcscpy(wchar_t* destination, const wchar_t* source);
VEXO_EXPORT wchar_t* vexo_wcsncpy(wchar_t* destination, const wchar_t* source, size_t count);
VEXO_EXPORT wchar_t* vexo_wcscat(wchar_t* destination, const wchar_t* source);
VEXO_EXPORT wchar_t* vexo_wcsncat(wchar_t* destination, const wchar_t* source, size_t count);
VEXO_EXPORT const wchar_t* vexo_wcschr(const wchar_t* text, wchar_t character);
VEXO_EXPORT const wchar_t* vexo_wcsrchr(const wchar_t* text, wchar_t character);
VEXO_EXPORT const wchar_t* vexo_wcsstr(const wchar_t* text, const wchar_t* pattern);
VEXO_EXPORT double vexo_wcstod(const wchar_t* text, wchar_t** end);

/// This platform converts and formats no wide text: these touch nothing and give 0 or null, the
/// two formatters -1.
VEXO_EXPORT size_t vexo_wcstombs(char* destination, const wchar_t* source, size_t count);
VEXO_EXPORT size_t vexo_mbstowcs(wchar_t* destination, const char* source, size_t count);
VEXO_EXPORT double vexo_wtof(const wchar_t* text);
VEXO_EXPORT int vexo_wtoi(const wchar_t* text);
VEXO_EXPORT wchar_t* vexo_wcstok(wchar_t* text, const wchar_t* delimiters);
VEXO_EXPORT wchar_t* vexo_itow(int value, wchar_t* buffer, int base);
VEXO_EXPORT wchar_t* vexo_wcsupr(wchar_t* text);
VEXO_EXPORT int vexo_vsnwprintf(wchar_t* buffer, size_t size, const wchar_t* format,
                                va_list arguments);
VEXO_EXPORT int vexo_snwprintf(wchar_t* buffer, size_t size, const wchar_t* format, ...);

VEXO_EXPORT void* vexo_malloc(size_t size);
VEXO_EXPORT void* vexo_realloc(void* block, size_t size);
VEXO_EXPORT void vexo_free(void* block);
VEXO_EXPORT void* vexo_memcpy(void* destination, const void* source, size_t count);
VEXO_EXPORT void* vexo_memmove(void* destination, const void* source, size_t count);
VEXO_EXPORT int vexo_memcmp(const void* left, const void* right, size_t count);
VEXO_EXPORT const void* vexo_memchr(const void* block, int value, size_t count);
VEXO_EXPORT void* vexo_memset(void* block, int value, size_t count);
/// The same as `vexo_memset`: `count` is in bytes and only the value's low byte is used.
VEXO_EXPORT void* vexo_memset16(void* block, int value, size_t count);
/// Both are 0: this platform measures no memory.
VEXO_EXPORT vexo_int32 vexo_get_mem_avail();
VEXO_EXPORT vexo_int32 vexo_get_process_used_memory();

/// Monotonic milliseconds: the clock behind every tick.
VEXO_EXPORT vexo_time_t vexo_get_uptime_ms();
/// Seconds since 1970 in universal time.
VEXO_EXPORT vexo_time_t vexo_get_gmtime_sec();
/// `vexo_get_gmtime_sec` shifted by the offset of the local time zone.
VEXO_EXPORT vexo_time_t vexo_get_localtime_sec();

/// From 0 to 2^31 - 1.
VEXO_EXPORT long vexo_rand();
/// Angles are in radians.
VEXO_EXPORT float vexo_sin(float angle);
VEXO_EXPORT float vexo_cos(float angle);
VEXO_EXPORT float vexo_powf(float base, float exponent);
VEXO_EXPORT float vexo_sqrtf(float value);

/// Writes to the Android log at debug priority under the tag "VEXO", unfiltered.
VEXO_EXPORT void vexo_Log(const char* format, ...) VEXO_PRINTF(1, 2);
/// Writes the source position and the message at the priority of the level text.
VEXO_EXPORT void vexo_LogEx(const char* file, int line, const char* tag, const char* level,
                            const char* format, ...) VEXO_PRINTF(5, 6);
VEXO_EXPORT void vexo_LogV(const char* file, int line, const char* tag, const char* level,
                           const char* format, va_list arguments) VEXO_PRINTF(5, 0);
/// The Android priority of a level text, matched with its blanks; verbose for an unknown one.
VEXO_EXPORT int GetLogLevel(const char* level);
/// Logs the message as an error when the condition is 0, and returns.
VEXO_EXPORT void vexo_assert_msg(const char* file, int line, int condition, const char* format, ...)
    VEXO_PRINTF(4, 5);

/// This platform has no sound output: the handle is null and nothing is ever played.
VEXO_EXPORT vexo_SoundHandle vexo_InitSound(void* device, int flags);
VEXO_EXPORT void vexo_CloseSound(vexo_SoundHandle sound);
/// 1 without a file and for `kSoundLoop`, 2 for `kSoundSync`, otherwise 0.
VEXO_EXPORT int vexo_PlaySound(vexo_SoundHandle sound, const char* file, vexo_SoundType type);
/// Always -1.
VEXO_EXPORT int vexo_StopSound(vexo_SoundHandle sound);
}
