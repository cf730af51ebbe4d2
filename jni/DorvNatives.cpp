/*
 * Joins the Java host to the application in both directions. Natives called by Java store their
 * JNI environment, convert their arguments and pass them to the `App_` functions; the callbacks go
 * the other way, taking the user pointer as a Java object and calling one of its methods through
 * `CallJava`. The two directions share the stored environment and two global references, which are
 * made when a callback is registered and deleted in `nativeDestroy`. A callback therefore depends
 * on a native having stored the current thread's environment, and on its reference still being
 * held.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "DorvAppLogic.h"
#include "DorvCallbacks.h"
#include "DorvJni.h"
#include "vexo_OS.h"

namespace {

// Event codes sent by the Java side, so both sides must agree on them. `nativeOnTouch` and
// `nativeOnMotionGesture` ignore codes that are not listed here.
constexpr int kTouchDown = 5;
constexpr int kTouchUp = 6;
constexpr int kTouchMove = 7;
constexpr int kPointerTouchDown = 8;
constexpr int kPointerTouchUp = 9;
constexpr int kMotionTilt = 20;
constexpr int kMotionPanning = 21;
constexpr int kKeyMenu = 101;
// The application numbers this key differently: the host's 101 is passed on as 1001.
constexpr int kAppKeyMenu = 1001;
// The zoom keys form an unbroken run, and a key's distance from the first is its zoom level: 102
// is level 0 and 106 is level 4.
constexpr int kKeyZoomFirst = 102;
constexpr int kKeyZoomLast = 106;
constexpr int kLocalFrameSize = 10;
/// What a city's offset from GMT reads as when the host cannot say: no offset at all, since
/// every number is some zone's.
constexpr float kUnknownOffset = std::numeric_limits<float>::quiet_NaN();

/// The objects behind the rendering-started and the viewport callbacks.
jobject gIdleObject = nullptr;
// Set by `nativeAnimateViewPort`, as the idle one is by `nativeRenderInit`; each is null until
// then and again after `nativeDestroy`.
jobject gViewportObject = nullptr;

void Store(JNIEnv* env) {
    EnvVariable::Instance()->Set(env);
}

/// Replaces a kept global reference with one to `object`; with none when an exception is pending,
/// since no reference may then be made.
void Keep(JNIEnv* env, jobject& kept, jobject object) {
    // The old reference is deleted before the new one is made, so `object` must not be `kept`
    // itself. Deleting is allowed even while an exception is pending, so the old reference is
    // never leaked on that path.
    if (kept != nullptr) {
        env->DeleteGlobalRef(kept);
    }
    kept = object != nullptr && !env->ExceptionCheck() ? env->NewGlobalRef(object) : nullptr;
}

/// A string's UTF-8 characters for the life of the scope; null for a null string.
class Utf8 {
public:
    // `GetStringUTFChars` may not be called with an exception pending. If one string of several
    // fails, those constructed after it are null as well.
    Utf8(JNIEnv* env, jstring text)
        : mEnv(env),
          mText(text),
          mChars(text != nullptr && !env->ExceptionCheck() ? env->GetStringUTFChars(text, nullptr)
                                                           : nullptr) {}
    ~Utf8() {
        if (mChars != nullptr) {
            mEnv->ReleaseStringUTFChars(mText, mChars);
        }
    }
    // A copy would release the same characters a second time.
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;

    const char* get() const { return mChars; }

private:
    JNIEnv* mEnv;
    jstring mText;
    const char* mChars;
};

/// Calls a void method of the object that takes no argument or one int; see `CallJava`.
template <typename... Arguments>
void CallVoid(jobject object, const char* name, const char* signature, const char* missing,
              Arguments... arguments) {
    // `CallJava` has to have a result to hand back, so the lambda returns a dummy true. It is
    // dropped here, and a callback that failed is not reported to the application.
    CallJava(object, name, signature, kLocalFrameSize, false, missing,
             [&](JNIEnv* env, jmethodID method) {
                 env->CallVoidMethod(object, method, arguments...);
                 return true;
             });
}

} // namespace

// --- Callbacks into Java --------------------------------------------------------------------

void OnIdleState(void* user) {
    CallVoid(
        static_cast<jobject>(user), "onRender3DStarted", "()V",
        MISSING_METHOD("void com.zorvik.vexo.dorvglobe.DorvLogicManager::onRender3DStarted()"));
}

void OnViewportAnimationFlow(void* user, globe_EAnimFlowEvent code) {
    VEXO_ASSERT(code == kAnimFlowStarted || code == kAnimFlowFinished);
    // The host gets 1 for finished and 0 for any other code.
    const jint value = code == kAnimFlowFinished ? 1 : 0;
    CallVoid(static_cast<jobject>(user), "onViewportAnimationFlow", "(I)V",
             MISSING_METHOD("boolean com.zorvik.vexo.dorvglobe.DorvLogicManager::"
                            "onViewportAnimationFlow(int)"),
             value);
}

void ZoomChangedCb(int level, void* user) {
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag,
                 "==== In ZoomChangedCb mjObject = %p, m_pJNIEnv = %p, zoom_level=%d", user,
                 static_cast<void*>(EnvVariable::Instance()->Get()), level);
    // With a null `missing`, a host class that has no such method is passed over without a log
    // line. The same holds for the other callbacks that give null here.
    CallVoid(static_cast<jobject>(user), "OnZoomChanged", "(I)V", nullptr,
             static_cast<jint>(level));
}

void CityTouchedCb(int fieldIndex, void* user) {
    DORV_JNI_LOG(ANDROID_LOG_INFO, kProvidersTag, "==== In CityTouchedCb mjObject");
    CallVoid(static_cast<jobject>(user), "OnCityTouched", "(I)V", nullptr,
             static_cast<jint>(fieldIndex));
}

void RotateChangedCb(int value, void* user) {
    DORV_JNI_LOG(ANDROID_LOG_INFO, kProvidersTag, "==== In RotateChangedCb mjObject %d", value);
    CallVoid(static_cast<jobject>(user), "OnRotateChanged", "(I)V", nullptr,
             static_cast<jint>(value));
}

void TimezoneSelectedCb(const char* text, void* user) {
    // Null is replaced both here and below, since neither a `%s` argument nor `NewStringUTF`
    // accepts it.
    DORV_JNI_LOG(ANDROID_LOG_INFO, kProvidersTag, "==== In TimezoneSelectedCb mjObject %s",
                 text != nullptr ? text : "");
    auto* object = static_cast<jobject>(user);
    CallJava(object, "OnTzSelected", "(Ljava/lang/String;)V", kLocalFrameSize, false, nullptr,
             [&](JNIEnv* env, jmethodID method) {
                 jstring name = env->NewStringUTF(text != nullptr ? text : "");
                 // The exception from the failed allocation stays pending, and `CallJava` clears
                 // it after the lambda returns.
                 if (name == nullptr) {
                     return false;
                 }
                 env->CallVoidMethod(object, method, name);
                 env->DeleteLocalRef(name);
                 return true;
             });
}

float GetTimeZoneByCity(int fieldIndex, void* user) {
    DORV_JNI_LOG(ANDROID_LOG_INFO, kProvidersTag, "==== In GetTimeZoneByCity mjObject");
    auto* object = static_cast<jobject>(user);
    // The fallback covers each way the call can fail: no usable environment, no local frame, no
    // such method, or a method that threw.
    const float offset =
        CallJava(object, "GetTimeZoneByFieldIndex", "(I)F", kLocalFrameSize, kUnknownOffset,
                 nullptr, [&](JNIEnv* env, jmethodID method) {
                     return env->CallFloatMethod(object, method, static_cast<jint>(fieldIndex));
                 });
    // NaN compares unequal even to itself, so only `isnan` can detect it. Zero and negative
    // offsets are real answers and pass without an error line.
    if (std::isnan(offset)) {
        DORV_JNI_LOG(ANDROID_LOG_ERROR, kProvidersTag,
                     "GetTimeZoneByCity(): no offset for field index %d", fieldIndex);
    }
    return offset;
}

// --- DorvLogicManager -----------------------------------------------------------------------

DORV_NATIVE(void, DorvLogicManager, nativeInit)(JNIEnv* env, jobject) {
    Store(env);
}

DORV_NATIVE(jint, DorvLogicManager, nativeRenderInit)
(JNIEnv* env, jobject self, jstring scene, jstring modelDir, jstring soundDir, jint width,
 jint height, jboolean keepState) {
    Store(env);
    // The characters are released when this native returns, so the pointers given to
    // `App_LogicInit` are valid only up to then.
    const Utf8 scenePath(env, scene);
    const Utf8 modelPath(env, modelDir);
    const Utf8 soundPath(env, soundDir);
    // `self` is a local reference that dies when this native returns, while the callback may come
    // later; hence the global one. It has to be made before the registration below, which passes
    // its value on.
    Keep(env, gIdleObject, self);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "nativeRenderInit  env=%p, jobj=%p",
                 static_cast<void*>(env), static_cast<void*>(self));
    App_SetIdleStateCb(OnIdleState, gIdleObject);
    return static_cast<jint>(App_LogicInit(scenePath.get(), modelPath.get(), soundPath.get(),
                                           static_cast<vexo_uint32>(width),
                                           static_cast<vexo_uint32>(height), keepState == 1));
}

DORV_NATIVE(void, DorvLogicManager, nativeResizeView)(JNIEnv* env, jobject, jint w, jint h) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "nativeResizeView w=%d, h=%d", w, h);
    App_SetDesplaySize(static_cast<vexo_uint32>(w), static_cast<vexo_uint32>(h));
}

DORV_NATIVE(void, DorvLogicManager, nativeRender)(JNIEnv* env, jobject) {
    // A callback raised during the tick reads the environment stored here, so storing has to come
    // first.
    Store(env);
    App_OnTick();
}

DORV_NATIVE(void, DorvLogicManager, nativeRefreshGLContext)(JNIEnv* env, jobject) {
    Store(env);
    App_RefreshGLContext();
}

DORV_NATIVE(void, DorvLogicManager, nativeZeroState)
(JNIEnv* env, jobject self, jboolean keepState) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "nativeZeroState  env=%p, jobj=%p",
                 static_cast<void*>(env), static_cast<void*>(self));
    App_ZeroState(keepState == 1);
}

DORV_NATIVE(void, DorvLogicManager, nativeDestroy)(JNIEnv* env, jobject) {
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "native Destroy called");
    Store(env);
    // The order matters. Unloading runs while both references are still valid, so a callback
    // raised by it can still reach the host. The application then forgets the two user pointers,
    // and only after that are the references deleted.
    App_LogicUnload();
    // The application must not call through a reference that is about to go.
    if (AppLogic::mpInst != nullptr) {
        AppLogic::mpInst->ForgetUser(gIdleObject);
        AppLogic::mpInst->ForgetUser(gViewportObject);
    }
    Keep(env, gIdleObject, nullptr);
    Keep(env, gViewportObject, nullptr);
}

DORV_NATIVE(void, DorvLogicManager, nativeOnTouch)
(JNIEnv* env, jobject, jint type, jint x1, jint y1, jint x2, jint y2) {
    Store(env);
    switch (type) {
        case kTouchDown: App_OnTouchDown(x1, y1); break;
        case kTouchUp: App_OnTouchUp(x1, y1); break;
        // Only a move uses both points; the other events read the first and ignore `x2` and `y2`.
        case kTouchMove: App_OnTouchMove(x1, y1, x2, y2); break;
        case kPointerTouchDown: App_OnPointerTouchDown(x1, y1); break;
        case kPointerTouchUp: App_OnPointerTouchUp(x1, y1); break;
        default: break;
    }
}

DORV_NATIVE(void, DorvLogicManager, nativeOnMotionGesture)
(JNIEnv* env, jobject, jint type, jfloat tilt, jint x, jint y) {
    Store(env);
    // A tilt reads only `tilt`, and panning reads only `x` and `y`.
    if (type == kMotionTilt) {
        App_OnMotionTilt(tilt);
    } else if (type == kMotionPanning) {
        App_OnMotionPanning(x, y);
    }
}

DORV_NATIVE(void, DorvLogicManager, nativeOnKey)(JNIEnv* env, jobject, jint key, jboolean animate) {
    Store(env);
    if (key == kKeyMenu) {
        App_OnKey(kAppKeyMenu);
    } else if (key >= kKeyZoomFirst && key <= kKeyZoomLast) {
        DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag,
                     "=== nativeOnKey: SetZoomLevel ( zoom_level = %d )", key - kKeyZoomFirst);
        // For example, key 104 gives 104 - 102 = level 2. Keys outside 102 to 106, other than the
        // menu key, do nothing.
        App_SetZoomLevel(key - kKeyZoomFirst, animate == 1);
    }
}

DORV_NATIVE(void, DorvLogicManager, nativeAnimateViewPort)
(JNIEnv* env, jobject self, jint time, jint type, jint x, jint y, jint width, jint height) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag,
                 "=== nativeAnimateViewPort ( time = %d, type = %d, rect = (%d,%d,%d,%d) )", time,
                 type, x, y, width, height);
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails just
    // as a too large value does. An unknown type is logged and then animated at constant velocity,
    // so the request is not dropped.
    if (static_cast<uint32_t>(type) > kAppDeceleration) {
        DORV_JNI_LOG(ANDROID_LOG_ERROR, kNativesTag,
                     "=== nativeAnimateViewPort () - Unknown animation type (%d)", type);
        type = kAppConstVelocity;
    }
    // The object that asked for the animation is the one told of its start and end. It is kept as
    // a global reference because the animation can outlast this call.
    Keep(env, gViewportObject, self);
    App_AnimateViewPort(static_cast<unsigned>(time), static_cast<App_InterpolationType>(type), x, y,
                        static_cast<unsigned>(width), static_cast<unsigned>(height),
                        OnViewportAnimationFlow, gViewportObject);
}

DORV_NATIVE(jboolean, DorvLogicManager, nativeBringCoordinateToFront)
(JNIEnv* env, jobject, jfloat x, jfloat y, jfloat z, jboolean animate) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag,
                 "=== nativeBringCoordinateToFront. Coordinate = (%f,%f,%f)",
                 static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
    return App_BringCoordinateToFront(x, y, z, animate == 1) ? JNI_TRUE : JNI_FALSE;
}

DORV_NATIVE(jboolean, DorvLogicManager, nativeBringCityToFront)
(JNIEnv* env, jobject, jint id, jboolean withZoom, jboolean animate, jboolean animateZoom) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "=== nativeBringCityToFront ( id = %d )", id);
    return App_BringCityToFront(id, withZoom == 1, animate == 1, animateZoom == 1) ? JNI_TRUE
                                                                                   : JNI_FALSE;
}

DORV_NATIVE(void, DorvLogicManager, nativeSelectTimezone)(JNIEnv* env, jobject, jint id) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "=== nativeSelectTimezone ( id = %d )", id);
    App_SelectCityTimezone(id);
}

DORV_NATIVE(void, DorvLogicManager, nativeChangeOrientation)(JNIEnv* env, jobject, jint index) {
    Store(env);
    DORV_JNI_LOG(ANDROID_LOG_INFO, kNativesTag, "=== ChangeOrientation newDpIndex = %d", index);
}

// --- DorvInitData ---------------------------------------------------------------------------

DORV_NATIVE(jint, DorvInitData, nativePreload)
(JNIEnv* env, jobject, jstring scene, jstring modelDir) {
    Store(env);
    // Both strings live until the return statement has run, so they cover the whole preload call.
    const Utf8 scenePath(env, scene);
    const Utf8 modelPath(env, modelDir);
    return static_cast<jint>(App_LogicPreload(scenePath.get(), modelPath.get()));
}

DORV_NATIVE(void, DorvInitData, nativeUnload)(JNIEnv* env, jobject) {
    Store(env);
    App_LogicDestroy();
}
