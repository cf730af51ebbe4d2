#pragma once

#include "DorvApp.h"

/// The functions through which the application calls back into the host. The user pointer of
/// each is a global reference to the Java object that receives the call.

void OnIdleState(void* user);
void OnViewportAnimationFlow(void* user, globe_EAnimFlowEvent code);
void ZoomChangedCb(int level, void* user);
void CityTouchedCb(int fieldIndex, void* user);
void RotateChangedCb(int value, void* user);
void TimezoneSelectedCb(const char* text, void* user);
/// The city's offset from GMT in hours; -1 when the host cannot say.
float GetTimeZoneByCity(int fieldIndex, void* user);
