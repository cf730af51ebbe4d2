#pragma once

/// The globe application's flat interface, through which the host bridge reaches it.
///
/// Preload (or init) creates the application; render-init must run on the thread that holds the
/// GL context, as must every call that can draw: init, tick, refresh and unload. Calls that need
/// the application do nothing before it exists and after App_LogicDestroy.

#include "Player/DORV.h"

/// The tag of the application's log lines, which the host bridge shares for its own errors.
constexpr const char* kAppLogTag = "APP-LOGIC";

/// How the viewport moves: at an even pace, speeding up, or slowing down.
enum App_InterpolationType : vexo_int32 {
    kAppConstVelocity = 0,
    kAppAcceleration = 1,
    kAppDeceleration = 2,
};

enum globe_EAnimFlowEvent : vexo_int32 {
    kAnimFlowStarted = 0,
    kAnimFlowFinished = 1,
};

/// A host provider's image request, with five numbers of the application behind the record's own
/// arguments: the centre of the city's image (x, y), its top anchor (x, y) and the city's value.
using App_ImageFunction = vexo_uint32 (*)(vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                          vexo_int32* width, vexo_int32* height,
                                          dorv_ImageFormat format, vexo_uint8* buffer,
                                          dorv_ImageReadyFunction ready, void* receiver, void* user,
                                          int centreX, int centreY, int topX, int topY,
                                          int cityValue);

using App_ViewportCallback = void (*)(void* user, globe_EAnimFlowEvent event);

extern "C" {

/// A null path gives dorv_NULL_ARGUMENT.
VEXO_EXPORT int App_LogicPreload(const char* scene, const char* modelDir);
/// Null paths give dorv_NULL_ARGUMENT; a null sound folder reads as "". Unless `keepState`, the
/// globe starts from its zero state.
VEXO_EXPORT int App_LogicInit(const char* scene, const char* modelDir, const char* soundDir,
                              vexo_uint32 width, vexo_uint32 height, vexo_bool keepState);
/// Gives up the GL objects and the scenes' models; the application and its player stay.
VEXO_EXPORT void App_LogicUnload();
/// Deletes the application and its player, and forgets the kept orientation and zoom.
VEXO_EXPORT void App_LogicDestroy();
VEXO_EXPORT void App_OnTick();
VEXO_EXPORT void App_SetDesplaySize(vexo_uint32 width, vexo_uint32 height);
VEXO_EXPORT void App_RefreshGLContext();
VEXO_EXPORT void App_ZeroState(vexo_bool keepState);

VEXO_EXPORT void App_OnTouchDown(int x, int y);
VEXO_EXPORT void App_OnTouchUp(int x, int y);
VEXO_EXPORT void App_OnPointerTouchDown(int x, int y);
VEXO_EXPORT void App_OnPointerTouchUp(int x, int y);
/// A coordinate of -1 leaves that pointer where it is.
VEXO_EXPORT void App_OnTouchMove(int x1, int y1, int x2, int y2);
VEXO_EXPORT void App_OnMotionTilt(float value);
/// Deltas, not positions.
VEXO_EXPORT void App_OnMotionPanning(int x, int y);
VEXO_EXPORT void App_OnKey(int key);

VEXO_EXPORT void App_SetZoomLevel(int level, vexo_bool animate);
VEXO_EXPORT void App_SelectCityTimezone(int fieldIndex);
VEXO_EXPORT void App_RefreshDPContent();
/// Record the request for the next idle tick. True when no earlier move of the globe is still
/// under way.
VEXO_EXPORT vexo_bool App_BringCityToFront(int fieldIndex, vexo_bool withZoom, vexo_bool animate,
                                           vexo_bool animateZoom);
VEXO_EXPORT vexo_bool App_BringCoordinateToFront(float x, float y, float z, vexo_bool animate);
VEXO_EXPORT void App_AnimateViewPort(unsigned int timeMs, App_InterpolationType type, int x, int y,
                                     unsigned int width, unsigned int height,
                                     App_ViewportCallback callback, void* user);

VEXO_EXPORT void App_SetIdleStateCb(void (*callback)(void*), void* user);
VEXO_EXPORT void App_SetGMTByCityCb(float (*callback)(int, void*), void* user);
VEXO_EXPORT void App_SetCityTouchedCb(void (*callback)(int, void*), void* user);
VEXO_EXPORT void App_SetRotateCb(void (*callback)(int, void*), void* user);
VEXO_EXPORT void App_SetZoomCb(void (*callback)(int, void*), void* user);
/// The callback returns true when it has taken the click.
VEXO_EXPORT void App_SetTouchClickCb(vexo_bool (*callback)(int, int, void*), void* user);
VEXO_EXPORT void App_SetTimezoneCb(void (*callback)(const char*, void*), void* user);

/// The application keeps one host provider, whose record must live until it is removed.
VEXO_EXPORT void App_LogicAddProvider(dorv_DataProvider* provider, App_ImageFunction image);
VEXO_EXPORT void App_LogicRemoveProvider();
VEXO_EXPORT void App_LogicAddMapProvider(dorv_DataProvider* provider);
VEXO_EXPORT void App_LogicRemoveMapProvider();

} // extern "C"
