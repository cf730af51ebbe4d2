#pragma once

/// The desktop's stand-in for the Android log. Warnings and worse go to standard error; with
/// DORV_LOG_ALL set in the environment, every line does.

enum {
    ANDROID_LOG_VERBOSE = 2,
    ANDROID_LOG_DEBUG = 3,
    ANDROID_LOG_INFO = 4,
    ANDROID_LOG_WARN = 5,
    ANDROID_LOG_ERROR = 6,
    ANDROID_LOG_FATAL = 7,
};

/// Gives the length of the line, 0 for one that is dropped. The name is the platform's own.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
