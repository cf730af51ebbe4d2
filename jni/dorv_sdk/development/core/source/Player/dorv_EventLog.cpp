/*
 * Asks the logger whether the controller's info lines pass, and gets an event's gesture name from
 * the shared convertor.
 */
#include "Player/dorv_EventLog.h"

#include "Player/dorv_EventConvertor.h"

bool dorv_IsEventLogged() {
    return vexo_Logger::Instance().Passes(vexo_Logger::kInfo, kLogController);
}

vexo_String dorv_GestureName(const dorv_Event& event) {
    return dorv_EventConvertor::Instance()->Gesture2String(event.gesture);
}
