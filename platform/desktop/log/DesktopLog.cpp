#include "DesktopLog.h"

#include <android/log.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kEntrySize = 1024;

DesktopLogSink currentSink = nullptr;

/// Asked at every line, so that a running program can be told to say more.
int lowestPrintedPriority() {
    return std::getenv("DORV_LOG_ALL") != nullptr ? ANDROID_LOG_VERBOSE : ANDROID_LOG_WARN;
}

void printToStandardError(int priority, const char* tag, const char* text) {
    const int known = std::clamp<int>(priority, ANDROID_LOG_VERBOSE, ANDROID_LOG_FATAL);
    std::fprintf(stderr, "%c/%s: %s\n", "VDIWEF"[known - ANDROID_LOG_VERBOSE], tag, text);
}

} // namespace

void setDesktopLogSink(DesktopLogSink sink) {
    currentSink = sink;
}

int __android_log_print(int priority, const char* tag, const char* format, ...) {
    if (currentSink == nullptr && priority < lowestPrintedPriority()) {
        return 0;
    }
    char text[kEntrySize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    (currentSink != nullptr ? currentSink : printToStandardError)(priority, tag, text);
    return length;
}
