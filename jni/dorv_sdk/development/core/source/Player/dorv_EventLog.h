#pragma once

#include "Player/DORV.h"

/// Log the controller's dealings with an event, at no cost while such lines are filtered out. The
/// brief form leaves out the rotation.
void dorv_LogEvent(const char* lead, const dorv_Event& event);
void dorv_LogEventBriefly(const char* lead, const dorv_Event& event);
