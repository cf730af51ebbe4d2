#include "vexo_Logger.h"

#include "vexo_PathUtils.h"

namespace {

constexpr char kLogFilePath[] = "./log_curr.txt";

} // namespace

vexo_Logger* vexo_Logger::mLogger = nullptr;

vexo_Logger& vexo_Logger::Instance() {
    if (mLogger == nullptr) {
        mLogger = new vexo_Logger;
    }
    return *mLogger;
}

void vexo_Logger::ReleaseInstance() {
    delete mLogger;
    mLogger = nullptr;
}

vexo_Logger::~vexo_Logger() {
    vexo_CloseFile(mFile);
}

void vexo_Logger::SetLogFilterMask(vexo_uint32 categoryMask, vexo_uint32 levelMask) {
    mCategoryMask = categoryMask;
    mLevelMask = levelMask;
}

void vexo_Logger::SetLogToFile(bool enabled) {
    mLogToFile = enabled;
    if (enabled) {
        InitLogFile();
    }
}

void vexo_Logger::InitLogFile() {
    vexo_CloseFile(mFile);
    mFile = vexo_OpenFile(kLogFilePath, kOpenWrite);
}

void vexo_Logger::Log(LogLevelType level, vexo_uint32 category, const char* format, ...) const {
    if (!Passes(level, category)) {
        return;
    }
    char text[kLogLineSize];
    va_list arguments;
    va_start(arguments, format);
    vexo_vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    vexo_Log("%s", text);
}

void vexo_Logger::LogEx(const char* file, int line, const char* tag, LogLevelType level,
                        vexo_uint32 category, const char* format, ...) const {
    if (!Passes(level, category)) {
        return;
    }
    const char* name = file != nullptr ? vexo_GetShortFileName(file, -1) : "";
    va_list arguments;
    va_list fileArguments;
    va_start(arguments, format);
    va_copy(fileArguments, arguments);
    vexo_LogV(name, line, tag, GetLevelStr(level), format, arguments);
    LogToFile(name, line, tag, level, format, fileArguments);
    va_end(fileArguments);
    va_end(arguments);
}

void vexo_Logger::LogToFile(const char* file, int line, const char* tag, LogLevelType level,
                            const char* format, va_list arguments) const {
    if (mFile == nullptr || !mLogToFile) {
        return;
    }
    char text[kLogLineSize];
    vexo_snprintf(text, sizeof(text),
                  "%u [%s] [%s] %s(%d): ", static_cast<vexo_uint32>(vexo_get_uptime_ms()), tag,
                  GetLevelStr(level), GetShortFileName(file), line);
    size_t length = vexo_strlen(text);
    vexo_vsnprintf(text + length, sizeof(text) - length, format, arguments);
    length = vexo_strlen(text);
    text[length++] = '\n';
    vexo_Write(mFile, text, static_cast<vexo_uint32>(length));
}

const char* vexo_Logger::GetLevelStr(LogLevelType level) {
    switch (level) {
        case kDebug: return "DEBUG";
        case kInfo: return " INFO ";
        case kWarning: return "WARNING";
        case kError: return "ERROR ";
        case kCritical: return "CRITIC";
        case kPerformance: return " PRFC ";
        default: return "UNKNOWN LEVEL";
    }
}

const char* vexo_Logger::GetShortFileName(const char* path) {
    if (path == nullptr) {
        return "";
    }
    const char* separator = vexo_strrchr(path, '/');
    if (separator == nullptr) {
        separator = vexo_strrchr(path, '\\');
    }
    return separator != nullptr ? separator + 1 : path;
}
