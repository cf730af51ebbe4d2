#pragma once

#include "DorvApp.h"
#include "DorvAppTransform.h"
#include "DorvAppViewPortAnimation.h"
#include "DorvTouchHandler.h"
#include "vexo_OldHash.h"
#include "vexo_OldList.h"
#include "vexo_String.h"

class WireGlobeSphere;

/// The globe application: it owns the player, drives it a frame at a time, turns gestures and the
/// host's commands into rotations and scene events, and tells the host what changed.
///
/// One instance per process, reached by the player's callbacks through mpInst.
class AppLogic {
public:
    /// The codes that the application sends to the scene beyond the gestures.
    enum EventCode : vexo_int32 {
        kRestorePosition = -2,
        kRotateAtOnce = -1,
        kShadow = 10,
        kAfterInit = 11,
        kBringToFront = 12,
        kRefreshContent = 13,
        kReset = 14,
        kTimezoneBase = 39,
        kTimezone5_75 = 89,
        kZoomAnimated = 69,
        kZoomAtOnce = 74,
        kBringZoomAnimated = 79,
        kBringZoomAtOnce = 84,
    };

    /// A city's numbers, from its field name: the object whose screen box gives the top anchor of
    /// the city's image, the city's object, the zoom level at which it shows, and a value for the
    /// host.
    struct CityProperties {
        vexo_int32 a = 0;
        vexo_int32 b = 0;
        vexo_int32 c = 0;
        vexo_int32 d = 0;
    };

    struct AppDP {
        dorv_DataProvider* provider = nullptr;
        App_ImageFunction image = nullptr;
        bool operator==(const AppDP& other) const { return provider == other.provider; }
    };

    struct BringCityToFrontProp {
        bool pending = false;
        vexo_int32 fieldIndex = -1;
        bool withZoom = false;
        bool animate = false;
        bool animateZoom = false;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    template <typename Function>
    struct HostCallback {
        Function function = nullptr;
        void* user = nullptr;
    };

    static AppLogic* CreateInst();
    static void ReleaseInst();

    AppLogic(const AppLogic&) = delete;
    AppLogic& operator=(const AppLogic&) = delete;

    dorv_Result Preload(const char* scene, const char* modelDir);
    dorv_Result Init(const char* scene, const char* modelDir, const char* soundDir,
                     vexo_uint32 width, vexo_uint32 height, bool keepState);
    void Unload();
    void ZeroState(bool keepState);
    void SetDisplaySize(vexo_uint32 width, vexo_uint32 height);
    void OnTick();
    void RefreshGLContext();

    void OnTouchDown(int x, int y, DorvTouchHandler::EPoint pointer);
    void OnTouchUp(int x, int y, DorvTouchHandler::EPoint pointer);
    void OnTouchMove(int x1, int y1, int x2, int y2);
    void OnMotionTilt(float value);
    void OnMotionPanning(int x, int y);

    void SetZoomLevel(vexo_int32 level, bool animate);
    void SelectCityTimezone(vexo_int32 fieldIndex);
    void QueueEvent(const dorv_Event& event) { mEvents.push_back(event); }
    void QueueEvent(vexo_int32 code);
    bool RequestBringToFront(const BringCityToFrontProp& request);
    void AnimateViewPort(unsigned int timeMs, App_InterpolationType law, const vexo_Rect& target,
                         App_ViewportCallback callback, void* user);

    void AddProvider(dorv_DataProvider* provider, App_ImageFunction image);
    void RemoveProvider();
    void AddMapProvider(dorv_DataProvider* provider);
    void RemoveMapProvider();

    /// Clears every host callback that was given this user pointer, the viewport's included. A
    /// null pointer names no one.
    void ForgetUser(const void* user);
    /// The host provider record now in use, or null.
    dorv_DataProvider* GetHostProvider() const;
    dorv_DataProvider* GetMapProvider() const { return mMapProvider; }

    /// Degrees between the north vector's screen projection and upright; no caller.
    float TestAngleZ();

    HostCallback<vexo_bool (*)(int, int, void*)> mTouchClick;
    HostCallback<void (*)(int, void*)> mZoomChanged;
    HostCallback<void (*)(int, void*)> mRotateChanged;
    HostCallback<void (*)(int, void*)> mCityTouched;
    HostCallback<float (*)(int, void*)> mTimeZoneOffset;
    HostCallback<void (*)(const char*, void*)> mTimezoneSelected;
    HostCallback<void (*)(void*)> mRenderingStarted;

    static AppLogic* mpInst;
    static bool mbFirstInit;
    static const vexo_String ms_CityDelimeter;
    static const char* const ms_sVerInfo;
    static const char* const ms_sVer;
    static const char* const ms_sVerDate;

    /// The player's callbacks.
    static void OnFlowEvent(void* user, dorv_ActionEvent code, void* record);
    static void OnUserEvent(void* user, const char* name, void* parameter);
    static void OnCommonEvent(void* user, dorv_CommonEvent code, void* record);
    static void RenderWireClbk(void* user, void* object, void* argument);
    /// The callbacks of the player's copy of the host provider.
    /// The ids that the host and the map provider had when they were added, which the player
    /// knows them by whatever they answer later.
    static const char* GetDPID(void* user);
    static const char* GetMapID(void* user);
    static vexo_int32 GetDPFieldIndex(const char* name, void* user);
    static vexo_uint32 GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                         vexo_int32* width, vexo_int32* height,
                                         dorv_ImageFormat format, vexo_uint8* buffer,
                                         dorv_ImageReadyFunction ready, void* receiver, void* user);
    /// Splits "a_._._b_._._c_._._d_._._name"; missing numbers read as 0.
    static CityProperties ParseCityFieldName(const char* name, const char** rest);
    /// The scene code for a finite time-zone offset in hours.
    static vexo_int32 TimezoneCode(float offset);
    /// Adds a tilt to what is left of the earlier ones and takes out the whole steps.
    static vexo_int32 TiltSteps(float& remainder, float value);
    /// The zoom level that a zoom clip position in frames stands for.
    static vexo_int32 ZoomLevelForFrames(float frames);

    void* GetPlayer() const { return mPlayer; }
    WireGlobeSphere* GetWireGlobe() const { return mWireGlobe; }
    vexo_int32 GetCurrentZoomLevel() const { return mCurrentZoom; }
    vexo_int32 GetRequestedZoomLevel() const { return mRequestedZoom; }
    bool IsTouchFrozen() const { return mTouch.IsFrozeEvents(); }
    vexo_int32 GetTickCountdown() const { return mTickCountdown; }

private:
    AppLogic();
    ~AppLogic();

    void SendEventTodorv(dorv_Event event);
    void HandleGestures();
    void TurnGlobe(const DorvTouchHandler::Gesture& gesture, bool measureSpeed);
    void TiltStep(float value);
    void SendFlick(const DorvTouchHandler::Gesture& gesture);
    void RotateShadow(vexo_time_t time);
    bool UpdateZoomLevel(vexo_int32 level);
    void RestoreZoom();
    /// Logs a field index that names no city.
    bool FindCity(vexo_int32 fieldIndex, CityProperties& city) const;
    /// The turn, an angle in degrees and an axis, that brings `target` round to the camera.
    void TurnToCamera(const dorv_MathVector3D& target, float* angleAxis);
    /// Queues that turn as the scene event of the pending request, with a zoom step to `zoom`
    /// when `zoomStep` is set.
    void QueueTurnToFront(const dorv_MathVector3D& axis, float angle, bool zoomStep,
                          vexo_int32 zoom);
    void BringCityToFront();
    /// The tilt in degrees of a drag of `dy` pixels, held within the globe's tilt limit.
    float Pitch(int dy, float radius, const dorv_MathVector3D& north) const;
    void OnZoomChange(vexo_int32 level);
    void OnRotateChange();
    void OnNodeNamed();
    void RenderWire();
    void ReportViewport(globe_EAnimFlowEvent event);
    /// Takes the queued zoom steps out, once the zoom level they were to add is forgotten.
    void DropQueuedZoomSteps();
    void BuildWireGlobe();
    void DeleteWireGlobe();
    dorv_MathVector3D Center(vexo_int32 objectId) const;
    static vexo_String ProviderId(const dorv_DataProvider* provider);
    vexo_int32 EffectiveZoom() const { return mRequestedZoom >= 0 ? mRequestedZoom : mCurrentZoom; }

    void* mPlayer = nullptr;
    /// Whether the last preload failed, so that a repeat does not pass for success.
    dorv_Result mPreloadResult = dorv_OK;
    vexo_uint32 mWidth = 0;
    vexo_uint32 mHeight = 0;
    DorvAppTransform mTransform;
    float mTiltRemainder = 0.0f;
    vexo_OldList<AppDP> mHostProviders;
    vexo_OldList<dorv_DataProvider*> mPlayerProviders;
    /// The player's copy of the host provider last removed, freed once the next is made.
    dorv_DataProvider* mRetiredCopy = nullptr;
    /// A host provider left the player, whose faces may still wait on it.
    bool mHostProviderRemoved = false;
    dorv_DataProvider* mMapProvider = nullptr;
    /// What the player holds of the map provider.
    dorv_DataProvider* mMapCopy = nullptr;
    /// The ids under which the player knows the two providers.
    vexo_String mHostProviderId;
    vexo_String mMapProviderId;
    vexo_int32 mRotationNode = -1;
    vexo_int32 mNorthNode = -1;
    vexo_int32 mFrontNode = -1;
    vexo_int32 mCamera = -1;
    dorv_MathVector3D mInitialNorth;
    dorv_MathVector3D mInitialFront;
    WireGlobeSphere* mWireGlobe = nullptr;
    bool mGlobeMoving = false;
    vexo_int32 mCurrentZoom = 0;
    vexo_int32 mRequestedZoom = -1;
    vexo_int32 mCityZoom = -1;
    /// The zoom-animation frames that RestoreZoom took from the kept state and that the scene has
    /// not yet given back by finishing the zoom to them.
    float mZoomFramesToRestore = 0.0f;
    vexo_int32 mTiltPosition = 0;
    vexo_String mSceneShortName;
    bool mRotatingByTouch = false;
    vexo_OldList<dorv_Event> mEvents;
    static constexpr vexo_uint32 kCityBuckets = 308;
    vexo_OldHash<vexo_int32, CityProperties> mCities{kCityBuckets};
    DorvTouchHandler mTouch;
    vexo_time_t mLastShadowTime = 0;
    vexo_int32 mTickCountdown = 0;
    float mDragSpeed = 0.0f;
    vexo_time_t mLastDragMs = 0;
    bool mBringPending = false;
    bool mAtZoomLevel4 = false;
    BringCityToFrontProp mBringRequest;
    /// How many of the queued events were queued before the pending request, which they precede.
    vexo_uint32 mEventsBeforeBring = 0;
    DorvAppViewPortAnimation mViewport;
    HostCallback<App_ViewportCallback> mViewportCallback;
};

/// The instance once a preload, init or provider call has made it; null after App_LogicDestroy.
extern AppLogic* gpAppLogic;
