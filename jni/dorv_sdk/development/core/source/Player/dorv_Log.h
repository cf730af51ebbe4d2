#pragma once

#include "vexo_LastError.h"
#include "vexo_Logger.h"
#include "vexo_StackTrace.h"

/// The logger's category bits, for log lines and scope traces.
enum dorv_LogCategory : vexo_uint32 {
    kLogController = 0x4,
    kLogPlayer = 0x8,
    kLogScene = 0x10,
    kLogTicks = 0x40,
    kLogContent = 0x80,
    kLogRendering = 0x100,
    kLogGLContext = 0x800000,
    kLogPicking = 0x10000000,
    kLogScreenRectangles = 0x20000000,
    kLogEverything = 0xFFFFFFFF,
};

constexpr const char* kPlayerLogTag = "PLAYER";
constexpr const char* kSceneLogTag = "SCENE ";
constexpr const char* kControllerLogTag = "CONTROLL";

/// Logs the last-error text once more, where a failure is given up on.
#define DORV_LOG_LAST_ERROR(tag, category) \
    VEXO_LOG_ERROR(tag, category, "%s", vexo_LastError::Instance().GetLastErrorStr())
