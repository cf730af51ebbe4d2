/*
 * Exposes `dorv_Player` as plain functions on an opaque handle. Functions that take a handle check
 * it for null and pass the call on to the player, while those for the display, the GL context and
 * tracing act on state that all players share. The engine and the singletons are shared too:
 * `DORV_New` installs the engine when it is not there, and the `DORV_Delete` of the last player
 * removes it and then releases the singletons. The counter and flags behind this are plain
 * variables, so callers must not run `DORV_New` and `DORV_Delete` at the same time.
 */
#include "Player/DORV.h"

#include <algorithm>
#include <utility>

#include "Actions/dorv_ActionFactory.h"
#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Conditions/dorv_ConditionFactory.h"
#include "Core/VyrnNumeric.h"
#include "Elements/dorv_ElementFactory.h"
#include "Geometry/dorv_GeometryFactory.h"
#include "Player/dorv_DebugTrace.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_EventConvertor.h"
#include "Player/dorv_GLContextNADispatcher.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_Player.h"
#include "Player/dorv_SoundManager.h"
#include "Player/dorv_VYRN_Porting.h"
#include "Render/VyrnGraphics3D.h"

namespace {

// 200 * 1024 bytes.
constexpr long kEnginePoolBytes = 204800;
constexpr int kEnginePoolSlots = 10;

dorv_VYRN_Porting mVyrnPort;
// Counts only players that were really created; at 0 the shared state is set up or torn down.
int playerCount = 0;
// Kept apart from `playerCount` because the engine is installed before the player is made. If
// making the player fails, the count stays 0 with the engine in place, and the next `DORV_New`
// must not install it again.
bool portingInstalled = false;
// Not reset with the last player, so the version line appears once per process even though logging
// is set up again.
bool bannerPrinted = false;

// Runs whenever a player is made while none exists, since `releaseSingletons` lets the logger go
// together with its settings.
void setUpLogging() {
    vexo_Logger& logger = vexo_Logger::Instance();
    logger.SetLogFilterMask(kLogEverything & ~(kLogTicks | kLogRendering),
                            vexo_Logger::kWarning | vexo_Logger::kError |
                                vexo_Logger::kPerformance | vexo_Logger::kTrace);
    logger.SetLogToFile(false);
    if (!std::exchange(bannerPrinted, true)) {
        vexo_Log("DORV version %s (%s).\n", "1.06", "03.05.2011");
    }
}

void installEngine() {
    // A named object, so the trace lasts until the function returns and covers the call below.
    const vexo_StackTrace trace(kLogPlayer, "mVyrnPort.SetVyrnPorting", "(%d)",
                                static_cast<int>(kEnginePoolBytes));
    mVyrnPort.SetVyrnPorting(kEnginePoolBytes, kEnginePoolSlots);
    portingInstalled = true;
}

void removeEngine() {
    const vexo_StackTrace trace(kLogPlayer, "vyrnUnsetPorting()");
    vyrnUnsetPorting();
    // From here on `DORV_RefreshGLContext` leaves the graphics instance alone, and the next
    // `DORV_New` installs the engine again.
    portingInstalled = false;
}

void releaseSingletons() {
    dorv_GLContextNADispatcher::ReleaseInstance();
    dorv_EventConvertor::ReleaseInstance();
    dorv_ActionFactory::ReleaseInstance();
    dorv_ElementFactory::ReleaseInstance();
    dorv_ConditionFactory::ReleaseInstance();
    dorv_InterpolatorFactory::ReleaseInstance();
    dorv_GeometryFactory::ReleaseInstance();
    dorv_DisplayState::ReleaseInstance();
    dorv_SoundManager::ReleaseInstance();
    dorv_Repository::ReleaseInstance();
    vexo_LastError::ReleaseInstance();
    dorv_DebugTrace::ReleaseInstance();
    vexo_StackTrace::ReleaseIdleBuffers();
    // The logger goes last: a line logged by one of the releases above would otherwise create it
    // anew.
    vexo_Logger::ReleaseInstance();
}

void markGLContextLost() {
    dorv_GLContextNADispatcher::Instance()->SetGLContextAvailability(false);
}

template <typename... Pointers>
bool anyNull(Pointers... pointers) {
    // The fold is true as soon as one pointer is null. Function pointers work as well as object
    // pointers.
    return ((pointers == nullptr) || ...);
}

// The cast checks nothing: the handle must come from `DORV_New` and must not have been deleted.
dorv_Player* playerOf(void* handle) {
    return static_cast<dorv_Player*>(handle);
}

/// The length that is left of a span when it is cut at the display's edge.
vexo_int32 clippedLength(int64_t start, int64_t length, int64_t limit) {
    // With a limit of 800, a start of 700 and a length of 200 leave 100, and a start of 900 leaves
    // 0. A negative start does not shorten the length: -50 and 200 give 200. The 64-bit type keeps
    // `limit - start` from overflowing.
    return static_cast<vexo_int32>(std::max<int64_t>(std::min(length, limit - start), 0));
}

} // namespace

void* DORV_New(void* /*unused*/) {
    if (playerCount == 0) {
        setUpLogging();
    }
    if (!portingInstalled) {
        installEngine();
    }
    // Null on failure, which the caller receives as it is; the engine then stays installed for the
    // next attempt.
    auto* player = NativeNew<dorv_Player>();
    if (player != nullptr) {
        ++playerCount;
    }
    return player;
}

dorv_Result DORV_Delete(void* player) {
    if (anyNull(player)) {
        return dorv_NULL_ARGUMENT;
    }
    // Deleting the player from one of its own callbacks would destroy it while its methods are
    // still on the call stack. The refusal changes nothing, so the caller can try again once that
    // call has returned.
    if (playerOf(player)->IsInCall()) {
        VEXO_LOG_ERROR(kPlayerLogTag, kLogPlayer,
                       "DORV_Delete refused: the player is in a call that has not returned");
        return dorv_ERROR;
    }
    {
        // The trace ends before the logger goes, or its last line would make a new one.
        VEXO_TRACE(kLogPlayer);
        // The player goes before the engine, so its destructor still runs with the engine
        // installed.
        NativeDelete(playerOf(player));
        if (--playerCount == 0) {
            removeEngine();
        }
    }
    if (playerCount == 0) {
        releaseSingletons();
    }
    return dorv_OK;
}

dorv_Result DORV_LoadScene(void* player, const char* sceneFile, const char* modelFolder,
                           const char* soundFolder) {
    if (anyNull(player, sceneFile, modelFolder, soundFolder)) {
        return dorv_NULL_ARGUMENT;
    }
    VEXO_TRACE(kLogPlayer);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    // When the renderer does not report ready, its implementation is refreshed and the GL context
    // is marked as lost before the player starts to load.
    if (graphics != nullptr && graphics->getProperty(kPropRendererReady) == 0) {
        graphics->refreshRenderImplementation();
        markGLContextLost();
    }
    return playerOf(player)->LoadScene(sceneFile, modelFolder, soundFolder);
}

dorv_ActivityState DORV_GetActivityState(void* player) {
    // The return type has no error code, so a null handle reads as a player without a scene.
    return anyNull(player) ? kActivityNoScene : playerOf(player)->GetActivityState();
}

dorv_Result DORV_GetObjectCenter3D(void* player, int objectId, float* x, float* y, float* z) {
    if (anyNull(player, x, y, z)) {
        return dorv_NULL_ARGUMENT;
    }
    // The three outputs are written whatever the result, so the caller must look at the result
    // before using them.
    dorv_MathVector3D center;
    const dorv_Result result = playerOf(player)->GetObjectCenter3D(objectId, center);
    *x = center.x;
    *y = center.y;
    *z = center.z;
    return result;
}

dorv_Result DORV_Initialize(void* player) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->Initialize();
}

dorv_Result DORV_Start(void* player) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->Start();
}

dorv_Result DORV_Terminate(void* player) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->Terminate();
}

// A null `function` is not refused here but goes on to the player. The same holds for the user and
// common events, while `DORV_RegisterRenderCallback` does refuse one.
dorv_Result DORV_RegisterFlowEvent(void* player, dorv_FlowEventFunction function, void* user) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->RegisterFlowEvent(function, user);
}

dorv_Result DORV_RegisterUserEvent(void* player, dorv_UserEventFunction function, void* user) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->RegisterUserEvent(function, user);
}

dorv_Result DORV_RegisterCommonEvent(void* player, dorv_CommonEventFunction function, void* user) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->RegisterCommonEvent(function, user);
}

dorv_Result DORV_RegisterRenderCallback(void* player, const char* sceneName,
                                        DORV_RenderCallback callback) {
    // Of the callback only its function is checked.
    return anyNull(player, sceneName, callback.function)
               ? dorv_NULL_ARGUMENT
               : playerOf(player)->RegisterRenderCallback(sceneName, callback);
}

dorv_Result DORV_AddProvider(void* player, dorv_DataProvider* provider) {
    return anyNull(player, provider) ? dorv_NULL_ARGUMENT
                                     : playerOf(player)->AddProvider(*provider);
}

dorv_Result DORV_RemoveProvider(void* player, const char* providerId) {
    return anyNull(player, providerId) ? dorv_NULL_ARGUMENT
                                       : playerOf(player)->RemoveProvider(providerId);
}

dorv_Result DORV_PreloadScene(void* player, const char* sceneFile, const char* modelFolder) {
    return anyNull(player, sceneFile, modelFolder)
               ? dorv_NULL_ARGUMENT
               : playerOf(player)->PreloadScene(sceneFile, modelFolder);
}

dorv_Result DORV_UnloadScene(void* player) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->DropScene("");
}

dorv_Result DORV_ReleaseResources(void* player) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->ReleaseResources();
}

// `positions` and `count` reach the player unchecked; only the handle is tested here.
dorv_Result DORV_SetProgressMatrix(void* player, const long* positions, unsigned long count) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->SetProgressMatrix(positions, count);
}

dorv_Result DORV_SetTheme(void* player, const char* themeName) {
    return anyNull(player, themeName) ? dorv_NULL_ARGUMENT : playerOf(player)->SetTheme(themeName);
}

dorv_Result DORV_TimeTick(void* player, int render) {
    // Any value other than 0 asks for rendering.
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->TimeTick(render != 0);
}

dorv_Result DORV_HandleEvent(void* player, dorv_Event event) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->HandleEvent(event);
}

dorv_Result DORV_GetObjectWorldTransform(void* player, int objectId, float* matrix) {
    return anyNull(player, matrix) ? dorv_NULL_ARGUMENT
                                   : playerOf(player)->GetObjectWorldTransform(objectId, matrix);
}

dorv_Result DORV_GetObjectMvpMatrix(void* player, int objectId, float* matrix) {
    return anyNull(player, matrix) ? dorv_NULL_ARGUMENT
                                   : playerOf(player)->GetObjectMvpMatrix(objectId, matrix);
}

// Unlike the matrix functions above, this one leaves a null `rect` to the player.
dorv_Result DORV_GetObjectBoundingBox2D(void* player, int objectId, vexo_Rect* rect) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->GetObjectBoundingBox2D(objectId, rect);
}

dorv_Result DORV_SetRotationObject3D(void* player, int objectId, float angle, float x, float y,
                                     float z) {
    // The three floats become the single axis argument of the player's method.
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->SetRotationObject3D(objectId, angle, {x, y, z});
}

dorv_Result DORV_RotateObject3D(void* player, int objectId, float angle, float x, float y,
                                float z) {
    return anyNull(player) ? dorv_NULL_ARGUMENT
                           : playerOf(player)->RotateObject3D(objectId, angle, {x, y, z});
}

dorv_Result DORV_TransformObject3D(void* player, int objectId, const float* matrix) {
    return anyNull(player, matrix) ? dorv_NULL_ARGUMENT
                                   : playerOf(player)->TransformObject3D(objectId, matrix);
}

dorv_Result DORV_GetCameraFOVY(void* player, float* degrees) {
    return anyNull(player, degrees) ? dorv_NULL_ARGUMENT : playerOf(player)->GetCameraFOVY(degrees);
}

dorv_Result DORV_SetCameraFOVY(void* player, float degrees) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->SetCameraFOVY(degrees);
}

dorv_Result DORV_SetCompression(void* player, long enable) {
    return anyNull(player) ? dorv_NULL_ARGUMENT : playerOf(player)->DORV_SetCompression(enable);
}

// Needs no player. Call it before `DORV_SetViewPort`, which clips against the size stored here; a
// later change of size does not repeat that clipping.
dorv_Result DORV_SetDisplayDimensions(vexo_uint32 width, vexo_uint32 height) {
    VEXO_TRACE_ARGS(kLogPlayer, " displayWidth=%d, displayHeight=%d", width, height);
    dorv_DisplayState::Instance()->SetDisplaySize(width, height);
    return dorv_OK;
}

// Takes a rectangle from the display's top-left corner and stores it counted from the bottom-left.
// On a display 480 high, a y of 80 and a height of 300 give a bottom of 480 - 80 - 300 = 100. A
// height of 500 is first cut to 400, which gives a bottom of 0.
dorv_Result DORV_SetViewPort(vexo_uint32 x, vexo_uint32 y, vexo_uint32 width, vexo_uint32 height) {
    VEXO_TRACE_ARGS(kLogPlayer, " x=%d, y=%d, width=%d, height=%d", x, y, width, height);
    dorv_DisplayState* display = dorv_DisplayState::Instance();
    const auto displayWidth = static_cast<vexo_int32>(display->GetDisplayWidth());
    const auto displayHeight = static_cast<vexo_int32>(display->GetDisplayHeight());
    // The origin may lie outside the display, but a size is never negative.
    const auto left = static_cast<vexo_int32>(x);
    // The unsigned arguments can carry negative origins: 4294967246 becomes -50.
    const auto top = static_cast<vexo_int32>(y);
    const vexo_int32 clippedWidth = clippedLength(left, width, displayWidth);
    const vexo_int32 clippedHeight = clippedLength(top, height, displayHeight);
    // Computed in double, since an extreme `top` could overflow 32 bits before `saturate` narrows
    // the result.
    const vexo_int32 bottom = saturate(static_cast<double>(displayHeight) - top - clippedHeight);
    display->SetViewPort(left, bottom, clippedWidth, clippedHeight);
    return dorv_OK;
}

dorv_Result DORV_RefreshGLContext() {
    VEXO_TRACE(kLogPlayer);
    // The flag is tested first, so the graphics instance is not asked for while no engine is
    // installed. The context is marked as lost in either case.
    if (VyrnGraphics3D* graphics = portingInstalled ? VyrnGraphics3D::Instance() : nullptr) {
        graphics->refreshContext();
    }
    markGLContextLost();
    return dorv_OK;
}

// Static, so the threshold holds for the traces of all players and can be set before the first one
// exists.
void DORV_SetStackTracePrintThreshold_ms(unsigned milliseconds) {
    vexo_StackTrace::SetPrintThreshold_ms(milliseconds);
}
