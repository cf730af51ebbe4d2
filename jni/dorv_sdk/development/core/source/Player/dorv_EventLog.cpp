#include "Player/dorv_EventLog.h"

#include "Player/dorv_EventConvertor.h"
#include "Player/dorv_Log.h"

namespace {

bool isLogged() {
    return vexo_Logger::Instance().Passes(vexo_Logger::kInfo, kLogController);
}

vexo_String nameOf(const dorv_Event& event) {
    return dorv_EventConvertor::Instance()->Gesture2String(event.gesture);
}

} // namespace

void dorv_LogEvent(const char* lead, const dorv_Event& event) {
    if (isLogged()) {
        VEXO_LOG_INFO(kControllerLogTag, kLogController,
                      "%s %s pos(%d,%d) delta(%d,%d) pivot(%f,%f,%f) angle(%f) speed(%f)", lead,
                      nameOf(event).c_str(), event.x, event.y, event.dx, event.dy, event.pivotX,
                      event.pivotY, event.pivotZ, event.angle, event.speed);
    }
}

void dorv_LogEventBriefly(const char* lead, const dorv_Event& event) {
    if (isLogged()) {
        VEXO_LOG_INFO(kControllerLogTag, kLogController, "%s %s pos(%d,%d) delta(%d,%d)", lead,
                      nameOf(event).c_str(), event.x, event.y, event.dx, event.dy);
    }
}
