/*
 * Forwards the host's flat calls to the single AppLogic instance. Preload, init and the two calls
 * that add a provider create that instance and publish it in gpAppLogic; viewport and
 * bring-to-front requests, callback setters and provider removals create it without publishing it.
 * Input, tick, zoom and display calls go through gpAppLogic and are dropped while it is null, so
 * registering a callback alone does not make ticks run. Requests recorded or queued here are
 * carried out by later App_OnTick calls.
 */
#include "DorvApp.h"

#include "DorvAppLogic.h"
#include "DorvAppState.h"
#include "vexo_StackTrace.h"

namespace {

/// The application, made if needed, for the calls that may come before everything else.
AppLogic* Created() {
    return AppLogic::CreateInst();
}

AppLogic* CreatedAndSet() {
    gpAppLogic = AppLogic::CreateInst();
    return gpAppLogic;
}

} // namespace

int App_LogicPreload(const char* scene, const char* modelDir) {
    VEXO_TRACE(0);
    // Checked before CreatedAndSet, so a rejected call neither creates nor publishes an
    // application.
    if (scene == nullptr || modelDir == nullptr) {
        return static_cast<int>(dorv_NULL_ARGUMENT);
    }
    return static_cast<int>(CreatedAndSet()->Preload(scene, modelDir));
}

int App_LogicInit(const char* scene, const char* modelDir, const char* soundDir, vexo_uint32 w,
                  vexo_uint32 h, vexo_bool keepState) {
    VEXO_TRACE(0);
    if (scene == nullptr || modelDir == nullptr) {
        return static_cast<int>(dorv_NULL_ARGUMENT);
    }
    return static_cast<int>(CreatedAndSet()->Init(
        scene, modelDir, soundDir != nullptr ? soundDir : "", w, h, keepState == 1));
}

void App_LogicUnload() {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->Unload();
    }
}

void App_LogicDestroy() {
    DorvAppState::ReleaseInstance();
    AppLogic::ReleaseInst();
    // A second pointer to the object just deleted: left set, it would pass the null checks of the
    // other calls. Callbacks and providers went with the instance and must be registered again.
    gpAppLogic = nullptr;
}

void App_OnTick() {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTick();
    }
}

void App_SetDesplaySize(vexo_uint32 width, vexo_uint32 height) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->SetDisplaySize(width, height);
    }
}

void App_RefreshGLContext() {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->RefreshGLContext();
    }
}

void App_ZeroState(vexo_bool keepState) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->ZeroState(keepState == 1);
    }
}

void App_OnTouchDown(int x, int y) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTouchDown(x, y, DorvTouchHandler::kFirstPoint);
    }
}

void App_OnTouchUp(int x, int y) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTouchUp(x, y, DorvTouchHandler::kFirstPoint);
    }
}

void App_OnPointerTouchDown(int x, int y) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTouchDown(x, y, DorvTouchHandler::kSecondPoint);
    }
}

void App_OnPointerTouchUp(int x, int y) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTouchUp(x, y, DorvTouchHandler::kSecondPoint);
    }
}

void App_OnTouchMove(int x1, int y1, int x2, int y2) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnTouchMove(x1, y1, x2, y2);
    }
}

void App_OnMotionTilt(float value) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        // Fractions carry over between ticks: gesture values of 0.6 and 0.6 give no step, then
        // one, with 0.2 kept.
        gpAppLogic->OnMotionTilt(value);
    }
}

void App_OnMotionPanning(int x, int y) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->OnMotionPanning(x, y);
    }
}

void App_OnKey(int) {
    VEXO_TRACE(0);
}

void App_SetZoomLevel(int level, vexo_bool animate) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        // A level below that of a city being brought forward is raised to it: with 3 pending, a
        // request for 2 becomes 3 and queues nothing new.
        gpAppLogic->SetZoomLevel(level, animate == 1);
    }
}

void App_SelectCityTimezone(int fieldIndex) {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        // Does nothing until App_SetGMTByCityCb has supplied the offset callback.
        gpAppLogic->SelectCityTimezone(fieldIndex);
    }
}

void App_RefreshDPContent() {
    VEXO_TRACE(0);
    if (gpAppLogic != nullptr) {
        gpAppLogic->QueueEvent(AppLogic::kRefreshContent);
    }
}

vexo_bool App_BringCityToFront(int fieldIndex, vexo_bool withZoom, vexo_bool animate,
                               vexo_bool animateZoom) {
    VEXO_TRACE(0);
    AppLogic::BringCityToFrontProp request;
    request.fieldIndex = fieldIndex;
    request.withZoom = withZoom == 1;
    request.animate = animate == 1;
    request.animateZoom = animateZoom == 1;
    // Replaces any request still waiting, and is recorded even when the result is false.
    return Created()->RequestBringToFront(request);
}

vexo_bool App_BringCoordinateToFront(float x, float y, float z, vexo_bool animate) {
    VEXO_TRACE(0);
    AppLogic::BringCityToFrontProp request;
    // -1 marks a coordinate request: x, y and z are then read in the rotation node's own space,
    // and no zoom step follows.
    request.fieldIndex = -1;
    request.animate = animate == 1;
    request.x = x;
    request.y = y;
    request.z = z;
    return Created()->RequestBringToFront(request);
}

void App_AnimateViewPort(unsigned int timeMs, App_InterpolationType type, int x, int y,
                         unsigned int width, unsigned int height, App_ViewportCallback callback,
                         void* user) {
    VEXO_TRACE(0);
    const vexo_Rect target{x, y, static_cast<vexo_int32>(width), static_cast<vexo_int32>(height)};
    // Init and App_ZeroState clear this callback, so start the animation after them.
    Created()->AnimateViewPort(timeMs, type, target, callback, user);
}

void App_SetIdleStateCb(void (*callback)(void*), void* user) {
    VEXO_TRACE(0);
    // Not a one-shot: it runs whenever a tick finds the player idle and lifts a touch freeze,
    // which zooms and turns impose again.
    Created()->mRenderingStarted = {callback, user};
}

void App_SetGMTByCityCb(float (*callback)(int, void*), void* user) {
    VEXO_TRACE(0);
    // Once set, touching a city also selects its time zone. A result that is not finite means the
    // offset is unknown.
    Created()->mTimeZoneOffset = {callback, user};
}

void App_SetCityTouchedCb(void (*callback)(int, void*), void* user) {
    VEXO_TRACE(0);
    Created()->mCityTouched = {callback, user};
}

void App_SetRotateCb(void (*callback)(int, void*), void* user) {
    VEXO_TRACE(0);
    // The int is the kept latitude angle cut towards zero, so 12.9 arrives as 12.
    Created()->mRotateChanged = {callback, user};
}

void App_SetZoomCb(void (*callback)(int, void*), void* user) {
    VEXO_TRACE(0);
    Created()->mZoomChanged = {callback, user};
}

void App_SetTouchClickCb(vexo_bool (*callback)(int, int, void*), void* user) {
    VEXO_TRACE(0);
    Created()->mTouchClick = {callback, user};
}

void App_SetTimezoneCb(void (*callback)(const char*, void*), void* user) {
    VEXO_TRACE(0);
    Created()->mTimezoneSelected = {callback, user};
}

void App_LogicAddProvider(dorv_DataProvider* provider, App_ImageFunction image) {
    VEXO_TRACE(0);
    // A null provider just removes the current one. Before preload the copy is held, and preload
    // hands it to the new player.
    CreatedAndSet()->AddProvider(provider, image);
}

void App_LogicRemoveProvider() {
    VEXO_TRACE(0);
    // With no player yet, this calls the record's Release itself, as no player will.
    Created()->RemoveProvider();
}

void App_LogicAddMapProvider(dorv_DataProvider* provider) {
    VEXO_TRACE(0);
    CreatedAndSet()->AddMapProvider(provider);
}

void App_LogicRemoveMapProvider() {
    VEXO_TRACE(0);
    Created()->RemoveMapProvider();
}
