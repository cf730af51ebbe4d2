#pragma once

#include "Player/DORV.h"
#include "Player/dorv_Log.h"
#include "vexo_String.h"

/// Whether the controller's lines would pass the logger, so that a filtered line costs nothing.
bool dorv_IsEventLogged();
vexo_String dorv_GestureName(const dorv_Event& event);

/// Logs the controller's dealings with an event. `format` takes the gesture's name, the position,
/// the distance, the pivot, the angle and the speed.
#define DORV_LOG_EVENT(format, event)                                                           \
    do {                                                                                        \
        if (dorv_IsEventLogged()) {                                                             \
            const dorv_Event& logged = (event);                                                 \
            VEXO_LOG_INFO(kControllerLogTag, kLogController, format,                            \
                          dorv_GestureName(logged).c_str(), logged.x, logged.y, logged.dx,      \
                          logged.dy, logged.pivotX, logged.pivotY, logged.pivotZ, logged.angle, \
                          logged.speed);                                                        \
        }                                                                                       \
    } while (false)

/// The same without the rotation: `format` takes the name, the position and the distance.
#define DORV_LOG_EVENT_BRIEFLY(format, event)                                              \
    do {                                                                                   \
        if (dorv_IsEventLogged()) {                                                        \
            const dorv_Event& logged = (event);                                            \
            VEXO_LOG_INFO(kControllerLogTag, kLogController, format,                       \
                          dorv_GestureName(logged).c_str(), logged.x, logged.y, logged.dx, \
                          logged.dy);                                                      \
        }                                                                                  \
    } while (false)
