#pragma once

#include "vexo_OS.h"

/// Logs a printf-style message with its source position, if the logger's masks let it pass.
#define VEXO_LOG(tag, level, category, ...) \
    vexo_Logger::Instance().LogEx(__FILE__, __LINE__, tag, level, category, __VA_ARGS__)

#define VEXO_LOG_DEBUG(tag, category, ...) VEXO_LOG(tag, vexo_Logger::kDebug, category, __VA_ARGS__)
#define VEXO_LOG_INFO(tag, category, ...) VEXO_LOG(tag, vexo_Logger::kInfo, category, __VA_ARGS__)
#define VEXO_LOG_WARNING(tag, category, ...) \
    VEXO_LOG(tag, vexo_Logger::kWarning, category, __VA_ARGS__)
#define VEXO_LOG_ERROR(tag, category, ...) VEXO_LOG(tag, vexo_Logger::kError, category, __VA_ARGS__)

/// The filtered log of everything above the engine. A line passes when its level shares a bit
/// with the level mask and its category one with the category mask.
class vexo_Logger {
public:
    enum LogLevelType : vexo_uint32 {
        kDebug = 1,
        kInfo = 2,
        kWarning = 4,
        kError = 8,
        kCritical = 16,
        kPerformance = 32,
        kTrace = 64,
    };

    /// Where both masks start.
    static constexpr vexo_uint32 kDefaultMask = 0xFFFF;

    static vexo_Logger& Instance();
    /// Closes the log file; the next `Instance` starts afresh.
    static void ReleaseInstance();

    vexo_Logger(const vexo_Logger&) = delete;
    vexo_Logger& operator=(const vexo_Logger&) = delete;

    void SetLogFilterMask(vexo_uint32 categoryMask, vexo_uint32 levelMask);
    bool Passes(LogLevelType level, vexo_uint32 category) const {
        return (category & mCategoryMask) != 0 && (level & mLevelMask) != 0;
    }

    /// Switching on starts "./log_curr.txt" anew; switching off leaves it open.
    void SetLogToFile(bool enabled);
    void InitLogFile();

    /// Writes the bare message to the Android log, never to the file.
    void Log(LogLevelType level, vexo_uint32 category, const char* format, ...) const
        VEXO_PRINTF(4, 5);
    /// Writes to the Android log and to the file.
    void LogEx(const char* file, int line, const char* tag, LogLevelType level,
               vexo_uint32 category, const char* format, ...) const VEXO_PRINTF(7, 8);
    /// Does not consult the masks.
    void LogToFile(const char* file, int line, const char* tag, LogLevelType level,
                   const char* format, va_list arguments) const VEXO_PRINTF(6, 0);

    static const char* GetLevelStr(LogLevelType level);
    /// Cuts at a backslash only when the path has no '/'; "" for null.
    static const char* GetShortFileName(const char* path);

private:
    vexo_Logger() = default;
    ~vexo_Logger();

    static vexo_Logger* mLogger;

    vexo_uint32 mCategoryMask = kDefaultMask;
    vexo_uint32 mLevelMask = kDefaultMask;
    vexo_FileHandle mFile = nullptr;
    bool mLogToFile = false;
};
