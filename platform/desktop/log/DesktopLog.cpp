#include "DesktopLog.h"

#include <android/log.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kEntrySize = 1024;
/// The letter of each priority from verbose to fatal, as Android's own log shows them.
constexpr char kPriorityLetters[] = "VDIWEF";

DesktopLogSink gSink = nullptr;

/// Asked at every line, so that a running program can be told to say more.
int lowestPrintedPriority() {
    return std::getenv("DORV_LOG_ALL") != nullptr ? ANDROID_LOG_VERBOSE : ANDROID_LOG_WARN;
}

void printToStandardError(int priority, const char* tag, const char* text) {
    const int known = std::clamp<int>(priority, ANDROID_LOG_VERBOSE, ANDROID_LOG_FATAL);
    std::fprintf(stderr, "%c/%s: %s\n", kPriorityLetters[known - ANDROID_LOG_VERBOSE], tag, text);
}

} // namespace

void setDesktopLogSink(DesktopLogSink sink) {
    gSink = sink;
}

int __android_log_print(int priority, const char* tag, const char* format, ...) {
    if (gSink == nullptr && priority < lowestPrintedPriority()) {
        return 0;
    }
    char text[kEntrySize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    (gSink != nullptr ? gSink : printToStandardError)(priority, tag, text);
    return length;
}
