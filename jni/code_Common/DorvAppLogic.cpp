#include "DorvAppLogic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Core/VyrnNumeric.h"
#include "DorvAppState.h"
#include "WireGlobeSphere.h"
#include "vexo_Logger.h"
#include "vexo_PathUtils.h"
#include "vexo_StackTrace.h"

namespace {

constexpr vexo_uint32 kStackTraceThresholdMs = 100;
/// No category passes, so that the log stays quiet whatever the level.
constexpr vexo_uint32 kLoggedCategories = 0;
constexpr vexo_uint32 kLoggedLevels =
    vexo_Logger::kWarning | vexo_Logger::kError | vexo_Logger::kTrace;
constexpr double kDegreesPerRadian = 180.0 / 3.14159265;
constexpr float kWireRadius = 6.785f;
constexpr int kWireLongitudeSteps = 600;
constexpr int kWireLatitudeSteps = 300;
constexpr WireGlobeSphere::Color kWireLine = {0.7f, 0.7f, 0.7f, 0.7f};
constexpr WireGlobeSphere::Color kWireHighlight = {1.0f, 0.0f, 0.0f, 0.7f};
constexpr vexo_time_t kShadowPeriodSec = 300;
constexpr vexo_int32 kCountdownTicks = 5;
constexpr vexo_int32 kZoomLevel4 = 4;
/// More tilt steps than any display could show at once.
constexpr float kMaxTiltSteps = 1.0e6f;
/// The scene's clips count 24 frames to the second.
constexpr float kClipFramesPerSecond = 24.0f;
constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr double kSecondsPerHour = 3600.0;
constexpr vexo_time_t kSecondsPerDay = 86400;
/// Where the shadow starts on the first day of a run, in hours past midnight.
constexpr double kShadowHourOffset = 1.0;
/// A drag across the radius of the globe's screen box turns it a quarter turn.
constexpr float kDegreesPerRadiusDragged = 90.0f;
/// The highest zoom clip frame of each level but the last.
constexpr float kZoomLevelTopFrames[] = {13.0f, 29.0f, 39.0f, 43.0f};
/// The time-zone offsets in hours that a city can have, as the zone table keeps them.
constexpr float kEarliestOffset = -12.0f;
constexpr float kLatestOffset = 14.0f;
/// The room for one number of a city's field name, its terminator included.
constexpr size_t kFieldNumberSize = 32;

/// The codes to which the requested zoom level is added as they are sent.
bool IsZoomStep(vexo_int32 code) {
    return code == AppLogic::kZoomAnimated || code == AppLogic::kZoomAtOnce ||
           code == AppLogic::kBringZoomAnimated || code == AppLogic::kBringZoomAtOnce;
}

dorv_MathVector3D AxisOf(const float* angleAxis) {
    return {angleAxis[1], angleAxis[2], angleAxis[3]};
}

float AngleDegrees(const dorv_MathVector3D& a, const dorv_MathVector3D& b) {
    return static_cast<float>(std::acos(a.GetCosAngle(b)) * kDegreesPerRadian);
}

/// A point given in the object's own space, in world coordinates.
dorv_MathVector3D InWorld(void* player, vexo_int32 objectId, const dorv_MathVector3D& p) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    DORV_GetObjectWorldTransform(player, objectId, m);
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

} // namespace

AppLogic* AppLogic::mpInst = nullptr;
AppLogic* gpAppLogic = nullptr;
bool AppLogic::mbFirstInit = true;
const vexo_String AppLogic::ms_CityDelimeter("_._._");
const char* const AppLogic::ms_sVerInfo = "Globe application logic version %s (%s).\n";
const char* const AppLogic::ms_sVer = "3.32";
const char* const AppLogic::ms_sVerDate = "04.07.2011";

AppLogic* AppLogic::CreateInst() {
    if (mpInst == nullptr) {
        mpInst = new AppLogic();
    }
    return mpInst;
}

void AppLogic::ReleaseInst() {
    delete mpInst;
    mpInst = nullptr;
}

AppLogic::AppLogic() {
    static bool versionLogged = false;
    DORV_SetStackTracePrintThreshold_ms(kStackTraceThresholdMs);
    mbFirstInit = true;
    vexo_Logger::Instance().SetLogFilterMask(kLoggedCategories, kLoggedLevels);
    vexo_Logger::Instance().SetLogToFile(false);
    if (!versionLogged) {
        versionLogged = true;
        vexo_Log(ms_sVerInfo, ms_sVer, ms_sVerDate);
    }
    mTouch.FreezeEvents(true);
}

AppLogic::~AppLogic() {
    DeleteWireGlobe();
    // The player still calls the provider copies while it goes, so it goes first.
    if (mPlayer != nullptr) {
        DORV_Delete(mPlayer);
        mPlayer = nullptr;
    }
    for (dorv_DataProvider* copy : mPlayerProviders) {
        delete copy;
    }
    delete mRetiredCopy;
    delete mMapCopy;
    mPlayerProviders.clear();
    mHostProviders.clear();
    mMapProvider = nullptr;
    vexo_StackTrace::ReleaseIdleBuffers();
    vexo_Logger::ReleaseInstance();
}

// --- Start-up -------------------------------------------------------------------------------

dorv_Result AppLogic::Preload(const char* scene, const char* modelDir) {
    if (mPlayer != nullptr) {
        // A failed preload is tried again rather than passed off as done.
        if (mPreloadResult != dorv_OK) {
            mSceneShortName = vexo_GetShortFileName(vexo_String(scene));
            mPreloadResult = DORV_PreloadScene(mPlayer, scene, modelDir);
        }
        return mPreloadResult;
    }
    mPlayer = DORV_New(this);
    VEXO_ASSERT(mPlayer != nullptr);
    if (mPlayer == nullptr) {
        return mPreloadResult = dorv_CREATION_ERROR;
    }
    for (dorv_DataProvider* copy : mPlayerProviders) {
        const dorv_Result added = DORV_AddProvider(mPlayer, copy);
        VEXO_ASSERT(added == dorv_OK);
    }
    if (mMapCopy != nullptr) {
        const dorv_Result added = DORV_AddProvider(mPlayer, mMapCopy);
        VEXO_ASSERT(added == dorv_OK);
    }
    DORV_RegisterFlowEvent(mPlayer, OnFlowEvent, nullptr);
    DORV_RegisterUserEvent(mPlayer, OnUserEvent, nullptr);
    DORV_RegisterCommonEvent(mPlayer, OnCommonEvent, nullptr);
    mSceneShortName = vexo_GetShortFileName(vexo_String(scene));
    const dorv_Result initialized = DORV_Initialize(mPlayer);
    VEXO_ASSERT(initialized == dorv_OK);
    // A scene that cannot be read is the host's to mend: the player has logged why, and the
    // result tells the host.
    mPreloadResult = DORV_PreloadScene(mPlayer, scene, modelDir);
    return mPreloadResult;
}

dorv_Result AppLogic::Init(const char* scene, const char* modelDir, const char* soundDir,
                           vexo_uint32 width, vexo_uint32 height, bool keepState) {
    // What is still queued was meant for the scene this one replaces, whose shadow the new scene
    // does not share: it starts from its own clock time once it has named its nodes.
    mEvents.clear();
    mEventsBeforeBring = 0;
    mLastShadowTime = 0;
    mTickCountdown = kCountdownTicks;
    QueueEvent(kAfterInit);
    if (keepState) {
        // The scene replaced may not have finished the zoom that it was restoring, and the new
        // one starts from level 0 again: the kept zoom is the one that zoom was taken from.
        DorvAppState::Instance()->AddZoomAnimFrames(mZoomFramesToRestore);
    }
    mZoomFramesToRestore = 0.0f;
    if (!keepState) {
        DorvAppState* state = DorvAppState::Instance();
        state->SetLatitudeAngle(0.0f);
        state->SetLongitudeAngle(0.0f);
        state->SetZoomAnimFrames(0.0f);
    }
    ZeroState(keepState);
    // The scene names its nodes again once it is loaded; until then the old ids mean nothing.
    mRotationNode = mNorthNode = mFrontNode = mCamera = -1;
    const dorv_Result preloaded = Preload(scene, modelDir);
    if (preloaded != dorv_OK) {
        return preloaded;
    }
    if (mbFirstInit) {
        mbFirstInit = false;
    } else {
        DORV_RefreshGLContext();
    }
    SetDisplaySize(width, height);
    // A render-init without an unload first would leave the earlier scene loaded beneath the new
    // one, never shown again: released, it is taken back by the load instead of a second copy.
    if (DORV_GetActivityState(mPlayer) != kActivityNoScene) {
        DORV_ReleaseResources(mPlayer);
    }
    const dorv_Result loaded = DORV_LoadScene(mPlayer, scene, modelDir, soundDir);
    if (mWireGlobe == nullptr) {
        BuildWireGlobe();
    } else {
        mWireGlobe->initShader();
    }
    return loaded;
}

void AppLogic::Unload() {
    DeleteWireGlobe();
    DORV_ReleaseResources(mPlayer);
}

void AppLogic::BuildWireGlobe() {
    mWireGlobe = new WireGlobeSphere(kWireRadius, kWireLongitudeSteps, kWireLatitudeSteps,
                                     kWireLine, kWireHighlight);
}

void AppLogic::DeleteWireGlobe() {
    delete mWireGlobe;
    mWireGlobe = nullptr;
}

void AppLogic::RefreshGLContext() {
    DORV_RefreshGLContext();
    if (mWireGlobe != nullptr) {
        mWireGlobe->initShader();
    }
}

void AppLogic::ZeroState(bool keepState) {
    mTiltRemainder = 0.0f;
    mRotatingByTouch = false;
    mGlobeMoving = false;
    mTiltPosition = 0;
    mDragSpeed = 0.0f;
    mLastDragMs = 0;
    mBringPending = false;
    mCurrentZoom = -1;
    mRequestedZoom = -1;
    mCityZoom = -1;
    if (mTickCountdown < 1) {
        mTickCountdown = kCountdownTicks;
    }
    if (!keepState) {
        // The globe goes back to its first pose, and a later render-init keeping the state must
        // not bring back the turn from before, nor a zoom still being restored.
        DorvAppState* state = DorvAppState::Instance();
        state->SetLatitudeAngle(0.0f);
        state->SetLongitudeAngle(0.0f);
        mZoomFramesToRestore = 0.0f;
        QueueEvent(kReset);
    }
    // The zoom steps still queued would add a level that is forgotten now.
    DropQueuedZoomSteps();
    QueueEvent(kRestorePosition);
    mTouch.FreezeEvents(true);
    mViewportCallback = {};
}

void AppLogic::DropQueuedZoomSteps() {
    vexo_uint32 position = 0;
    const vexo_uint32 ahead = mEventsBeforeBring;
    for (auto it = mEvents.begin(); it != mEvents.end(); ++it, ++position) {
        if (IsZoomStep((*it).gesture)) {
            mEvents.erase(it);
            mEventsBeforeBring -= position < ahead ? 1 : 0;
        }
    }
}

void AppLogic::ReportViewport(globe_EAnimFlowEvent event) {
    if (mViewportCallback.function != nullptr) {
        mViewportCallback.function(mViewportCallback.user, event);
    }
}

void AppLogic::SetDisplaySize(vexo_uint32 width, vexo_uint32 height) {
    mWidth = width;
    mHeight = height;
    const vexo_Rect initial = mViewport.GetInitialViewport();
    if (initial.x != 0 || initial.y != 0 || static_cast<vexo_uint32>(initial.width) != width ||
        static_cast<vexo_uint32>(initial.height) != height) {
        if (mViewport.IsJustStarted()) {
            ReportViewport(kAnimFlowStarted);
        }
        if (!mViewport.IsFinished()) {
            ReportViewport(kAnimFlowFinished);
        }
        mViewport.SetInitialViewport(0, 0, width, height);
    }
    mTouch.OnTouchUp();
    if (mPlayer != nullptr) {
        DORV_SetDisplayDimensions(width, height);
    }
}

void AppLogic::AnimateViewPort(unsigned int timeMs, App_InterpolationType law,
                               const vexo_Rect& target, App_ViewportCallback callback, void* user) {
    mViewportCallback = {callback, user};
    mViewport.Start(target, timeMs, law);
}

// --- The frame ------------------------------------------------------------------------------

void AppLogic::OnTick() {
    if (mTickCountdown <= 1 && !mViewport.IsFinished()) {
        if (mViewport.IsJustStarted()) {
            ReportViewport(kAnimFlowStarted);
        }
        mViewport.Tick();
        if (mViewport.IsFinished()) {
            ReportViewport(kAnimFlowFinished);
        }
    }
    const vexo_time_t now = vexo_get_gmtime_sec();
    // Signed: a clock set back is not a long wait. Until the scene has had its shadow set from the
    // time of day there is nothing to move on from.
    const int64_t sinceShadow = static_cast<int64_t>(now - mLastShadowTime);
    if (mLastShadowTime != 0 && sinceShadow >= static_cast<int64_t>(kShadowPeriodSec)) {
        RotateShadow(now);
    }
    const auto idle = [this] { return DORV_GetActivityState(mPlayer) == kActivityIdle; };
    if (idle() && mTouch.IsFrozeEvents() && mTickCountdown < 1) {
        mTouch.FreezeEvents(false);
        if (mRenderingStarted.function != nullptr) {
            mRenderingStarted.function(mRenderingStarted.user);
        }
    }
    HandleGestures();
    // The turn is worked out from the pose of now, so it waits for what was queued before it: a
    // reset still to be sent would put the globe elsewhere before the turn starts. What the host
    // queues after the request waits its turn behind it, or a host that queues at every frame
    // would hold the turn back for ever.
    if (mBringRequest.pending && mEventsBeforeBring == 0 && idle()) {
        mBringRequest.pending = false;
        BringCityToFront();
    }
    while (!mEvents.empty() && idle()) {
        const dorv_Event event = mEvents.front();
        mEvents.pop_front();
        mEventsBeforeBring -= mEventsBeforeBring > 0 ? 1 : 0;
        SendEventTodorv(event);
    }
    if (mPlayer != nullptr) {
        const vexo_int32 countdown = mTickCountdown;
        mTickCountdown = countdown > INT32_MIN ? countdown - 1 : countdown;
        const dorv_Result ticked = DORV_TimeTick(mPlayer, countdown <= 1 ? 1 : 0);
        VEXO_ASSERT(ticked == dorv_OK);
    }
}

void AppLogic::QueueEvent(vexo_int32 code) {
    dorv_Event event;
    event.gesture = code;
    QueueEvent(event);
}

void AppLogic::SendEventTodorv(dorv_Event event) {
    switch (event.gesture) {
        case kZoomAnimated:
        case kZoomAtOnce:
        case kBringZoomAnimated:
        case kBringZoomAtOnce:
            VEXO_ASSERT(mRequestedZoom >= 0);
            if (mRequestedZoom < 0) {
                return;
            }
            mTouch.FreezeEvents(true);
            event.gesture += mRequestedZoom;
            DORV_HandleEvent(mPlayer, event);
            return;
        case kReset: {
            // A turn that the scene finished while the reset waited has been kept since; the
            // scene puts the globe back to its first pose without telling of a turn.
            DorvAppState* state = DorvAppState::Instance();
            state->SetLatitudeAngle(0.0f);
            state->SetLongitudeAngle(0.0f);
            DORV_HandleEvent(mPlayer, event);
            return;
        }
        case kRestorePosition: OnRotateChange(); return;
        case kRotateAtOnce:
            // The zoom step that goes with the turn, if any, follows it in the queue.
            DORV_RotateObject3D(mPlayer, mRotationNode, event.angle, event.pivotX, event.pivotY,
                                event.pivotZ);
            OnRotateChange();
            return;
        default: DORV_HandleEvent(mPlayer, event); return;
    }
}

void AppLogic::RotateShadow(vexo_time_t time) {
    double hours = 0.0;
    if (time != 0) {
        hours = static_cast<double>(static_cast<int64_t>(time - mLastShadowTime)) / kSecondsPerHour;
        mLastShadowTime = time;
    } else {
        const vexo_time_t now = vexo_get_gmtime_sec();
        hours = static_cast<double>(now % kSecondsPerDay) / kSecondsPerHour + kShadowHourOffset;
        mLastShadowTime = now;
    }
    dorv_Event shadow;
    shadow.gesture = kShadow;
    // Saturating, as a dx that the host's display width makes too large must not wrap.
    shadow.dx = saturate(static_cast<float>(mWidth) * static_cast<float>(hours) + 0.5);
    QueueEvent(shadow);
}

// --- Zoom -----------------------------------------------------------------------------------

bool AppLogic::UpdateZoomLevel(vexo_int32 level) {
    if (mGlobeMoving && level != EffectiveZoom() && level > mCityZoom) {
        SendEventTodorv(dorv_Event());
    }
    bool send = false;
    if (mCityZoom <= 0 && level != mCurrentZoom) {
        mTouch.FreezeEvents(true);
        send = true;
    }
    mRequestedZoom = mCityZoom > level ? mCityZoom : level;
    return send;
}

void AppLogic::SetZoomLevel(vexo_int32 level, bool animate) {
    if (UpdateZoomLevel(level)) {
        QueueEvent(animate ? kZoomAnimated : kZoomAtOnce);
    }
}

vexo_int32 AppLogic::ZoomLevelForFrames(float frames) {
    vexo_int32 level = 0;
    for (float top : kZoomLevelTopFrames) {
        if (frames <= top) {
            return level;
        }
        ++level;
    }
    return level;
}

void AppLogic::RestoreZoom() {
    DorvAppState* state = DorvAppState::Instance();
    const float frames = state->GetZoomAnimFrames();
    state->SetZoomAnimFrames(0.0f);
    mZoomFramesToRestore = frames;
    if (frames != 0.0f) {
        SetZoomLevel(ZoomLevelForFrames(frames), false);
    }
}

// --- Time zones -----------------------------------------------------------------------------

vexo_int32 AppLogic::TimezoneCode(float offset) {
    if (offset == 5.75f) {
        return kTimezone5_75;
    }
    float hours = offset;
    const float whole = std::trunc(offset);
    if (whole != offset) {
        hours = offset < 0.0f ? whole - 0.5f : whole + 0.5f;
    }
    const double doubled = std::clamp(std::trunc(2.0 * static_cast<double>(hours)), -1.0e6, 1.0e6);
    return kTimezoneBase + static_cast<vexo_int32>(doubled);
}

void AppLogic::SelectCityTimezone(vexo_int32 fieldIndex) {
    if (mTimeZoneOffset.function == nullptr) {
        return;
    }
    const float offset = mTimeZoneOffset.function(fieldIndex, mTimeZoneOffset.user);
    // Not a number when the host could not say: -1 would pass for a zone of its own.
    if (!std::isfinite(offset)) {
        VEXO_LOG_ERROR(kAppLogTag, 0, "SelectCityTimezone( %d ) - no offset from the host",
                       fieldIndex);
        return;
    }
    VEXO_ASSERT(offset >= kEarliestOffset && offset <= kLatestOffset);
    QueueEvent(TimezoneCode(offset));
}

// --- Bringing to the front ------------------------------------------------------------------

bool AppLogic::RequestBringToFront(const BringCityToFrontProp& request) {
    mBringRequest = request;
    mBringRequest.pending = true;
    mEventsBeforeBring = mEvents.size();
    return !mBringPending && !mGlobeMoving;
}

dorv_MathVector3D AppLogic::Center(vexo_int32 objectId) const {
    dorv_MathVector3D centre;
    DORV_GetObjectCenter3D(mPlayer, objectId, &centre.x, &centre.y, &centre.z);
    return centre;
}

bool AppLogic::FindCity(vexo_int32 fieldIndex, CityProperties& city) const {
    const CityProperties* found = mCities.lookup(fieldIndex);
    if (found == nullptr) {
        VEXO_LOG_ERROR(kAppLogTag, 0,
                       "==== BringCityToFront( %d ) - Not Found CityProperties in  "
                       "m_FieldId2Property map",
                       fieldIndex);
        return false;
    }
    city = *found;
    return true;
}

void AppLogic::TurnToCamera(const dorv_MathVector3D& target, float* angleAxis) {
    const dorv_MathVector3D r = Center(mRotationNode);
    const dorv_MathVector3D t = target - r;
    const dorv_MathVector3D c = Center(mCamera) - r;
    const dorv_MathVector3D n = Center(mNorthNode) - r;
    const dorv_MathVector3D f = Center(mFrontNode) - r;
    // Straight behind, any axis across will do.
    dorv_MathVector3D axis = t.Cross(c);
    const float angle = AngleDegrees(c, t);
    if (axis.IsZero()) {
        axis = n;
    }
    mTransform.CalcRotationXY(axis, angle, n, f).GetAngleAxis(angleAxis);
}

void AppLogic::QueueTurnToFront(const dorv_MathVector3D& axis, float angle, bool zoomStep,
                                vexo_int32 zoom) {
    bool zoomEvent = false;
    if (zoomStep) {
        zoomEvent = UpdateZoomLevel(zoom);
        mCityZoom = zoom;
    }
    dorv_Event event;
    event.pivotX = axis.x;
    event.pivotY = axis.y;
    event.pivotZ = axis.z;
    event.angle = angle;
    if (!mBringRequest.animate) {
        event.gesture = kRotateAtOnce;
    } else if (zoomEvent) {
        event.gesture = mBringRequest.animateZoom ? kBringZoomAnimated : kBringZoomAtOnce;
    } else {
        event.gesture = kBringToFront;
    }
    QueueEvent(event);
    // A turn at once is followed at once by its zoom step; without a step it has none, and the
    // zoom shown stays.
    if (event.gesture == kRotateAtOnce && zoomEvent) {
        QueueEvent(kZoomAtOnce);
    }
    mBringPending = true;
}

void AppLogic::BringCityToFront() {
    const BringCityToFrontProp& request = mBringRequest;
    const bool isCity = request.fieldIndex != -1;
    CityProperties city;
    if (isCity && !FindCity(request.fieldIndex, city)) {
        return;
    }
    const bool withZoom = isCity && request.withZoom;
    VEXO_ASSERT(mCamera > 0);
    const dorv_MathVector3D target =
        isCity ? Center(city.b)
               : InWorld(mPlayer, mRotationNode, {request.x, request.y, request.z});
    float angleAxis[4];
    TurnToCamera(target, angleAxis);
    const dorv_MathVector3D axis = AxisOf(angleAxis);
    // The axis of no turn at all: the city faces the camera already.
    const dorv_MathVector3D zAxis{0.0f, 0.0f, 1.0f};
    if (axis == zAxis) {
        if (withZoom && EffectiveZoom() < city.c) {
            SetZoomLevel(city.c, request.animateZoom);
            mCityZoom = city.c;
        }
        return;
    }
    if (angleAxis[0] == 0.0f && !withZoom) {
        return;
    }
    QueueTurnToFront(axis, angleAxis[0], withZoom && city.c > EffectiveZoom(), city.c);
}

// --- Gestures -------------------------------------------------------------------------------

void AppLogic::OnTouchDown(int x, int y, DorvTouchHandler::EPoint pointer) {
    mTouch.OnTouchDown({x, y}, pointer);
    if (!mTouch.IsNewSessionStarted()) {
        return;
    }
    mLastDragMs = vexo_get_uptime_ms();
    DORV_RotateObject3D(mPlayer, mRotationNode, 0.0f, 1.0f, 1.0f, 1.0f);
    SendEventTodorv(dorv_Event());
}

void AppLogic::OnTouchUp(int x, int y, DorvTouchHandler::EPoint pointer) {
    mTouch.OnTouchUp({x, y}, pointer);
}

void AppLogic::OnTouchMove(int x1, int y1, int x2, int y2) {
    if (x1 != -1 && y1 != -1) {
        mTouch.OnTouchMove({x1, y1}, DorvTouchHandler::kFirstPoint);
    }
    if (x2 != -1 && y2 != -1) {
        mTouch.OnTouchMove({x2, y2}, DorvTouchHandler::kSecondPoint);
    }
}

void AppLogic::OnMotionTilt(float value) {
    mTouch.OnMotionTilt(value);
}

void AppLogic::OnMotionPanning(int x, int y) {
    mTouch.OnMotionPanning({x, y}, DorvTouchHandler::kFirstPoint);
}

void AppLogic::HandleGestures() {
    for (;;) {
        const DorvTouchHandler::Gesture gesture = mTouch.PopGesture();
        switch (gesture.kind) {
            case DorvTouchHandler::kNoGesture: return;
            case DorvTouchHandler::kDrag:
                // One turn per frame: the scene shows each before the next.
                TurnGlobe(gesture, true);
                return;
            case DorvTouchHandler::kTwoFingerMove:
            case DorvTouchHandler::kMotionTilt: TiltStep(gesture.value); break;
            case DorvTouchHandler::kEndDrag: {
                dorv_Event end;
                end.gesture = kGestureEndDrag;
                end.x = gesture.x;
                end.y = gesture.y;
                end.dx = gesture.dx;
                end.dy = gesture.dy;
                SendEventTodorv(end);
                break;
            }
            case DorvTouchHandler::kClick:
                if (mTouchClick.function == nullptr ||
                    !mTouchClick.function(gesture.x, gesture.y, mTouchClick.user)) {
                    dorv_Event click;
                    click.gesture = kGestureClick;
                    click.x = gesture.x;
                    click.y = gesture.y;
                    SendEventTodorv(click);
                }
                break;
            case DorvTouchHandler::kFlick: SendFlick(gesture); break;
            case DorvTouchHandler::kMotionPanning: TurnGlobe(gesture, false); break;
            default: VEXO_ASSERT(!"unknown gesture"); break;
        }
    }
}

vexo_int32 AppLogic::TiltSteps(float& remainder, float value) {
    // A change of direction starts afresh: what was left over pointed the other way.
    if ((value < 0.0f && remainder > 0.0f) || (value > 0.0f && remainder < 0.0f)) {
        remainder = 0.0f;
    }
    const float sum = remainder + value;
    if (!std::isfinite(sum)) {
        remainder = 0.0f;
        return 0;
    }
    const float whole = std::clamp(std::trunc(sum), -kMaxTiltSteps, kMaxTiltSteps);
    remainder = sum - std::trunc(sum);
    return static_cast<vexo_int32>(whole);
}

void AppLogic::TiltStep(float value) {
    const vexo_int32 steps = TiltSteps(mTiltRemainder, value);
    if (steps == 0) {
        return;
    }
    dorv_Event drag;
    drag.gesture = kGestureDrag;
    drag.x = mTiltPosition;
    drag.dx = steps;
    SendEventTodorv(drag);
    mTiltPosition = wrappingAdd(mTiltPosition, steps);
}

void AppLogic::SendFlick(const DorvTouchHandler::Gesture& gesture) {
    dorv_Event flick;
    if (std::abs(gesture.dy) < std::abs(gesture.dx)) {
        if (!mRotatingByTouch) {
            return;
        }
        flick.gesture = gesture.dx < 0 ? kGestureFlickLeft : kGestureFlickRight;
    } else {
        flick.gesture = kGestureEndDrag;
    }
    flick.x = gesture.x;
    flick.y = gesture.y;
    const dorv_MathVector3D north = Center(mNorthNode) - Center(mRotationNode);
    flick.pivotX = north.x;
    flick.pivotY = north.y;
    flick.pivotZ = north.z;
    flick.speed = mDragSpeed;
    SendEventTodorv(flick);
}

void AppLogic::TurnGlobe(const DorvTouchHandler::Gesture& gesture, bool measureSpeed) {
    if (gesture.dx == 0 && gesture.dy == 0) {
        return;
    }
    vexo_Rect box;
    DORV_GetObjectBoundingBox2D(mPlayer, mRotationNode, &box);
    const float radius = static_cast<float>(box.width) / 2.0f;
    VEXO_ASSERT(radius != 0.0f);
    const dorv_MathVector3D centre = Center(mRotationNode);
    const dorv_MathVector3D n = Center(mNorthNode) - centre;
    const dorv_MathVector3D f = Center(mFrontNode) - centre;
    mRotatingByTouch = true;
    if (radius == 0.0f) {
        return;
    }
    const float yaw = static_cast<float>(gesture.dx) / radius * kDegreesPerRadiusDragged;
    if (measureSpeed) {
        const vexo_time_t now = vexo_get_uptime_ms();
        const vexo_time_t elapsed = now - mLastDragMs;
        mDragSpeed = yaw / static_cast<float>(elapsed > 0 ? elapsed : 1);
        mLastDragMs = now;
    }
    VyrnQuat q = DorvAppTransform::Rotation(yaw, n);
    const float pitch = Pitch(gesture.dy, radius, n);
    if (pitch != 0.0f) {
        VyrnQuat turn = DorvAppTransform::Rotation(pitch, DorvAppTransform::ms_axisX);
        turn.mul(q);
        q = turn;
    }
    float angleAxis[4];
    q.getAngleAxis(angleAxis);
    // Half the finger's way: the globe lags behind it, which reads as weight.
    q = DorvAppTransform::Rotation(angleAxis[0] / 2.0f, AxisOf(angleAxis));
    mTransform.CalcRotationXY(q, n, f).GetAngleAxis(angleAxis);
    if (angleAxis[0] != 0.0f) {
        DORV_RotateObject3D(mPlayer, mRotationNode, angleAxis[0], angleAxis[1], angleAxis[2],
                            angleAxis[3]);
    } else {
        mRotatingByTouch = false;
    }
}

float AppLogic::Pitch(int dy, float radius, const dorv_MathVector3D& north) const {
    // Tilted past the equator still counts as a right angle.
    const float cosine = std::max(north.GetCosAngle(mInitialNorth), 0.0f);
    float tilt = static_cast<float>(std::acos(cosine) * kDegreesPerRadian);
    if (north.z < 0.0f) {
        tilt = -tilt;
    }
    const float pitch = kDegreesPerRadiusDragged * static_cast<float>(dy) / radius;
    const float total = tilt + pitch;
    if (std::fabs(total) <= DorvAppTransform::ANGLE_X_LIMIT) {
        return pitch;
    }
    return total > 0.0f ? DorvAppTransform::ANGLE_X_LIMIT - tilt
                        : -DorvAppTransform::ANGLE_X_LIMIT - tilt;
}

float AppLogic::TestAngleZ() {
    return mTransform.CalcRotationZ(Center(mNorthNode) - Center(mRotationNode));
}

// --- Scene events ---------------------------------------------------------------------------

void AppLogic::OnFlowEvent(void*, dorv_ActionEvent code, void* record) {
    AppLogic* app = mpInst;
    if (app == nullptr) {
        return;
    }
    switch (code) {
        case kFlowClipStarted:
        case kFlowRotationStarted:
            app->mGlobeMoving = true;
            app->mTouch.FreezeEvents(true);
            break;
        case kFlowClipFinished:
            if (record != nullptr) {
                const auto* clip = static_cast<const dorv_ClipEventData*>(record);
                DorvAppState::Instance()->AddZoomAnimFrames(static_cast<float>(clip->distance) *
                                                            kClipFramesPerSecond /
                                                            kMillisecondsPerSecond);
                app->mZoomFramesToRestore = 0.0f;
            }
            app->mGlobeMoving = false;
            break;
        case kFlowRotationFinished: {
            const dorv_MathVector3D centre = app->Center(app->mRotationNode);
            app->mTransform.CalcRotationXY(VyrnQuat(), app->Center(app->mNorthNode) - centre,
                                           app->Center(app->mFrontNode) - centre);
            app->mGlobeMoving = false;
            break;
        }
        default: break;
    }
}

void AppLogic::OnRotateChange() {
    mBringPending = false;
    if (mRotateChanged.function != nullptr) {
        const float latitude = DorvAppState::Instance()->GetLatitudeAngle();
        mRotateChanged.function(static_cast<int>(latitude), mRotateChanged.user);
    }
}

void AppLogic::OnNodeNamed() {
    if (mRotationNode < 0 || mNorthNode < 0 || mFrontNode < 0) {
        return;
    }
    const dorv_MathVector3D r = Center(mRotationNode);
    mInitialFront = Center(mFrontNode) - r;
    mTransform.SetInitialFrontVector(mInitialFront);
    mInitialNorth = Center(mNorthNode) - r;
    mTransform.SetInitialNorthVector(mInitialNorth);
    const DorvAppState* state = DorvAppState::Instance();
    if (state->GetLatitudeAngle() != 0.0f) {
        DORV_RotateObject3D(mPlayer, mRotationNode, state->GetLatitudeAngle(), mInitialNorth.x,
                            mInitialNorth.y, mInitialNorth.z);
    }
    if (state->GetLongitudeAngle() != 0.0f) {
        DORV_RotateObject3D(mPlayer, mRotationNode, state->GetLongitudeAngle(), 1.0f, 0.0f, 0.0f);
    }
}

void AppLogic::OnUserEvent(void*, const char* name, void* parameter) {
    AppLogic* app = mpInst;
    if (app == nullptr || name == nullptr) {
        return;
    }
    const char* text = parameter != nullptr ? static_cast<const char*>(parameter) : "";
    const vexo_int32 value = vexo_atoi(text);
    if (std::strcmp(name, "rotation_node") == 0) {
        app->mRotationNode = value;
        app->OnNodeNamed();
    } else if (std::strcmp(name, "north_node") == 0) {
        app->mNorthNode = value;
        app->OnNodeNamed();
    } else if (std::strcmp(name, "front_node") == 0) {
        app->mFrontNode = value;
        app->OnNodeNamed();
    } else if (std::strcmp(name, "camera_id") == 0) {
        app->mCamera = value;
    } else if (std::strcmp(name, "dark_node") == 0) {
        DORV_RenderCallback callback;
        callback.objectId = value;
        callback.kind = kRenderBeforeObject;
        callback.function = RenderWireClbk;
        callback.userData = app;
        DORV_RegisterRenderCallback(app->mPlayer, app->mSceneShortName.c_str(), callback);
    } else if (std::strcmp(name, "ONLOAD_finished") == 0) {
        app->RotateShadow(0);
        app->RestoreZoom();
    } else if (std::strcmp(name, "zoom_change") == 0) {
        app->OnZoomChange(value);
    } else if (std::strcmp(name, "rotate_change") == 0) {
        app->OnRotateChange();
    } else if (std::strcmp(name, "timezone_set") == 0) {
        if (app->mTimezoneSelected.function != nullptr) {
            app->mTimezoneSelected.function(text, app->mTimezoneSelected.user);
        }
    }
}

void AppLogic::OnZoomChange(vexo_int32 level) {
    if (mZoomChanged.function != nullptr && level != mCurrentZoom) {
        mZoomChanged.function(level, mZoomChanged.user);
        if (level == kZoomLevel4 || mAtZoomLevel4) {
            QueueEvent(kRefreshContent);
        }
        mAtZoomLevel4 = level == kZoomLevel4;
    }
    mCurrentZoom = level;
    mRequestedZoom = -1;
    mCityZoom = -1;
}

void AppLogic::OnCommonEvent(void*, dorv_CommonEvent code, void* record) {
    AppLogic* app = mpInst;
    if (app == nullptr || code != kCommonContentTouched || record == nullptr) {
        return;
    }
    const auto* touched = static_cast<const dorv_ContentTouchedEventData*>(record);
    const int fieldIndex = static_cast<int>(touched->fieldIndex);
    if (app->mCityTouched.function != nullptr) {
        app->mCityTouched.function(fieldIndex, app->mCityTouched.user);
    }
    if (app->mTimeZoneOffset.function != nullptr) {
        app->SelectCityTimezone(fieldIndex);
    }
}

void AppLogic::RenderWireClbk(void* user, void*, void*) {
    if (user != nullptr) {
        static_cast<AppLogic*>(user)->RenderWire();
    }
}

void AppLogic::RenderWire() {
    float mvp[16];
    if (DORV_GetObjectMvpMatrix(mPlayer, mRotationNode, mvp) == dorv_OK && mWireGlobe != nullptr) {
        mWireGlobe->render(mvp);
    }
}

void AppLogic::ForgetUser(const void* user) {
    if (user == nullptr) {
        return;
    }
    const auto forget = [user](auto& callback) {
        if (callback.user == user) {
            callback = {};
        }
    };
    forget(mTouchClick);
    forget(mZoomChanged);
    forget(mRotateChanged);
    forget(mCityTouched);
    forget(mTimeZoneOffset);
    forget(mTimezoneSelected);
    forget(mRenderingStarted);
    forget(mViewportCallback);
}

dorv_DataProvider* AppLogic::GetHostProvider() const {
    return mHostProviders.empty() ? nullptr : mHostProviders.front().provider;
}

// --- Providers ------------------------------------------------------------------------------

vexo_String AppLogic::ProviderId(const dorv_DataProvider* provider) {
    const char* id = provider != nullptr && provider->GetID != nullptr
                         ? provider->GetID(provider->user)
                         : nullptr;
    return vexo_String(id != nullptr ? id : "");
}

void AppLogic::AddProvider(dorv_DataProvider* provider, App_ImageFunction image) {
    // Made while the copy it replaces is still held, so that the two differ for the player: its
    // faces tell by the record that what they wait for will never come.
    auto* copy = provider != nullptr ? new dorv_DataProvider(*provider) : nullptr;
    RemoveProvider();
    delete std::exchange(mRetiredCopy, nullptr);
    if (copy == nullptr) {
        return;
    }
    copy->GetFieldIndex = GetDPFieldIndex;
    copy->GetImageDataAsync = GetImageDataAsync;
    mHostProviders.push_back({provider, image});
    mPlayerProviders.push_back(copy);
    mHostProviderId = ProviderId(copy);
    // The player finds its providers by asking each for its id: one that answered another id
    // later could not be removed, and would be asked again after the host freed it.
    copy->GetID = GetDPID;
    if (mPlayer != nullptr) {
        const dorv_Result added = DORV_AddProvider(mPlayer, copy);
        VEXO_ASSERT(added == dorv_OK);
        // The faces that waited on a removed provider ask this one.
        if (std::exchange(mHostProviderRemoved, false)) {
            QueueEvent(kRefreshContent);
        }
    }
}

void AppLogic::RemoveProvider() {
    if (!mPlayerProviders.empty()) {
        dorv_DataProvider* copy = mPlayerProviders.front();
        if (mPlayer != nullptr) {
            // By the id it was added under: asking the host again may fail.
            DORV_RemoveProvider(mPlayer, mHostProviderId.c_str());
            mHostProviderRemoved = true;
        } else if (copy->Release != nullptr) {
            // No player has taken the provider over, so none will give it its last call.
            copy->Release(copy->user);
        }
    }
    // The last copy is kept until the next is made, for the same reason.
    for (dorv_DataProvider* copy : mPlayerProviders) {
        delete std::exchange(mRetiredCopy, copy);
    }
    mPlayerProviders.clear();
    mHostProviders.clear();
}

void AppLogic::AddMapProvider(dorv_DataProvider* provider) {
    RemoveMapProvider();
    mMapProvider = provider;
    mMapProviderId = ProviderId(provider);
    if (provider == nullptr) {
        return;
    }
    // A copy that keeps its id, as the host provider's does.
    mMapCopy = new dorv_DataProvider(*provider);
    mMapCopy->GetID = GetMapID;
    if (mPlayer != nullptr) {
        DORV_AddProvider(mPlayer, mMapCopy);
    }
}

void AppLogic::RemoveMapProvider() {
    if (mPlayer != nullptr && mMapCopy != nullptr) {
        DORV_RemoveProvider(mPlayer, mMapProviderId.c_str());
    }
    // The map answers at once, so no face waits on the copy once the player has let it go.
    delete std::exchange(mMapCopy, nullptr);
    mMapProvider = nullptr;
}

AppLogic::CityProperties AppLogic::ParseCityFieldName(const char* name, const char** rest) {
    CityProperties city;
    vexo_int32* numbers[] = {&city.a, &city.b, &city.c, &city.d};
    const char* cursor = name != nullptr ? name : "";
    const char* delimiter = ms_CityDelimeter.c_str();
    const size_t delimiterLength = std::strlen(delimiter);
    for (vexo_int32* number : numbers) {
        const char* end = std::strstr(cursor, delimiter);
        if (end == nullptr) {
            break;
        }
        char digits[kFieldNumberSize] = {};
        const size_t length = static_cast<size_t>(end - cursor);
        std::memcpy(digits, cursor, length < sizeof digits - 1 ? length : sizeof digits - 1);
        *number = vexo_atoi(digits);
        cursor = end + delimiterLength;
    }
    if (rest != nullptr) {
        *rest = cursor;
    }
    return city;
}

const char* AppLogic::GetDPID(void*) {
    return mpInst != nullptr ? mpInst->mHostProviderId.c_str() : nullptr;
}

const char* AppLogic::GetMapID(void*) {
    return mpInst != nullptr ? mpInst->mMapProviderId.c_str() : nullptr;
}

vexo_int32 AppLogic::GetDPFieldIndex(const char* name, void* user) {
    AppLogic* app = mpInst;
    if (app == nullptr || app->mHostProviders.empty()) {
        return -1;
    }
    VEXO_ASSERT(app->mHostProviders.size() <= 1);
    const dorv_DataProvider* host = app->mHostProviders.front().provider;
    const char* rest = nullptr;
    const CityProperties city = ParseCityFieldName(name, &rest);
    if (host->GetFieldIndex == nullptr) {
        return -1;
    }
    const vexo_int32 fieldIndex = host->GetFieldIndex(rest, user);
    app->mCities[fieldIndex] = city;
    return fieldIndex;
}

vexo_uint32 AppLogic::GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                        vexo_int32* width, vexo_int32* height,
                                        dorv_ImageFormat format, vexo_uint8* buffer,
                                        dorv_ImageReadyFunction ready, void* receiver, void* user) {
    AppLogic* app = mpInst;
    if (app == nullptr || app->mHostProviders.empty()) {
        return 0;
    }
    const CityProperties* city = app->mCities.lookup(fieldIndex);
    if (city == nullptr) {
        VEXO_LOG_ERROR(kAppLogTag, 0, "AppLogic::GetImageDataAsync(): City id %d not found",
                       fieldIndex);
        return 0;
    }
    const App_ImageFunction image = app->mHostProviders.front().image;
    if (image == nullptr) {
        return 0;
    }
    // A size query goes to the host as well: only the host knows how large its image is.
    vexo_Rect centre;
    vexo_Rect top;
    if (DORV_GetObjectBoundingBox2D(app->mPlayer, city->b, &centre) != dorv_OK) {
        centre = {};
    }
    if (DORV_GetObjectBoundingBox2D(app->mPlayer, city->a, &top) != dorv_OK) {
        top = {};
    }
    return image(dataIndex, fieldIndex, width, height, format, buffer, ready, receiver, user,
                 centre.x + (centre.width + 1) / 2, centre.y + (centre.height + 1) / 2,
                 top.x + (top.width + 1) / 2, top.y, city->d);
}
