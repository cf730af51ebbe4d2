/*
 * Formats messages into stack buffers and passes them to the Android log. vexo_LogEx and
 * vexo_assert_msg only gather their arguments for vexo_LogV, which adds the source position and
 * gets the priority from GetLogLevel.
 */
#include <android/log.h>

#include <cstdio>
#include <cstring>

#include "vexo_OS.h"

namespace {

/// As much as one entry of the Android log holds.
constexpr size_t kLogEntrySize = 1024;

struct LevelPriority {
    const char* level;
    int priority;
};

constexpr LevelPriority kPriorities[] = {
    {"CRITIC", ANDROID_LOG_FATAL},
    {"ERROR ", ANDROID_LOG_ERROR},
    {"WARNING", ANDROID_LOG_WARN},
    {" INFO ", ANDROID_LOG_INFO},
};

} // namespace

void vexo_Log(const char* format, ...) {
    char text[kLogEntrySize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // The finished text goes in as an argument, so a percent sign in it is not taken for a format.
    __android_log_print(ANDROID_LOG_DEBUG, "VEXO", "%s", text);
}

void vexo_LogEx(const char* file, int line, const char* tag, const char* level, const char* format,
                ...) {
    va_list arguments;
    va_start(arguments, format);
    vexo_LogV(file, line, tag, level, format, arguments);
    va_end(arguments);
}

void vexo_LogV(const char* file, int line, const char* tag, const char* level, const char* format,
               va_list arguments) {
    char text[kLogLineSize];
    std::snprintf(text, sizeof(text), "%s(%d):\t", file, line);
    // Measured from the buffer, not taken from snprintf, whose result exceeds the buffer when a
    // long path is cut. "a.cpp(12):" and its tab take 11 of 512 bytes, leaving 500 characters and
    // the terminator.
    const size_t used = std::strlen(text);
    std::vsnprintf(text + used, sizeof(text) - used, format, arguments);
    __android_log_print(GetLogLevel(level), tag, "%s", text);
}

int GetLogLevel(const char* level) {
    for (const LevelPriority& known : kPriorities) {
        // The blanks count: " INFO " matches, "INFO" ends up verbose.
        if (std::strcmp(level, known.level) == 0) {
            return known.priority;
        }
    }
    return ANDROID_LOG_VERBOSE;
}

void vexo_assert_msg(const char* file, int line, int condition, const char* format, ...) {
    if (condition != 0) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    vexo_LogV(file, line, "ASSERT", "ERROR ", format, arguments);
    va_end(arguments);
}
