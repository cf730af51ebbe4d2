#pragma once

#include <cstddef>

constexpr size_t kVyrnLogLineSize = 256;

/// The line most recently logged.
extern char vyrnLOGBuffer[kVyrnLogLineSize];

/// Prints one line through the porting table, cut to fit the buffer. Without a table it is dropped.
[[gnu::format(printf, 1, 2)]] void vyrnLog(const char* format, ...);

/// Hands a false condition to the porting table, and gives false.
bool vyrnAssertionFailed(const char* source, int line, const char* condition);

#define VYRN_LOG(...) vyrnLog(__VA_ARGS__)

/// Logs a line led by the short name of its source, such as "VyrnMyLoader", and the line number.
#define VYRN_LOG_AT(source, format, ...) \
    vyrnLog("\t%s %d: " format, source, __LINE__, ##__VA_ARGS__)

/// Reports a false condition and carries on. Its value is the condition's, so the caller can leave.
#define VYRN_ASSERT(source, condition) \
    vyrnCheck(static_cast<bool>(condition), source, __LINE__, #condition)

inline bool vyrnCheck(bool holds, const char* source, int line, const char* condition) {
    return holds || vyrnAssertionFailed(source, line, condition);
}
