#pragma once

/// The scene player's flat interface: the one header that a host includes.
///
/// A host calls DORV_New, adds its providers and callbacks, then DORV_Initialize,
/// DORV_SetDisplayDimensions and DORV_LoadScene. Every frame it passes its input to
/// DORV_HandleEvent and calls DORV_TimeTick once. Nothing is locked: use one thread, the one that
/// holds the GL context from DORV_LoadScene on. A callback may call back into the player, but must
/// neither tick nor delete it: both are refused with dorv_ERROR and a log line.

#include "vexo_Types.h"

/// The outcome of a call. A failure usually leaves a last-error text, which is also logged.
using dorv_Result = vexo_uint32;

constexpr dorv_Result dorv_OK = 0x80001;
constexpr dorv_Result dorv_ERROR = 0x80002;
constexpr dorv_Result dorv_OBJECT_NOT_INITIALIZED_ERROR = 0x80003;
constexpr dorv_Result dorv_SOUND_ERROR = 0x80004;
constexpr dorv_Result dorv_CREATION_ERROR = 0x80008;
constexpr dorv_Result dorv_UTILS_ERROR = 0x8000D;
constexpr dorv_Result dorv_XML_LOAD_FILE_ERROR = 0x8000E;
constexpr dorv_Result dorv_XML_SAVE_FILE_ERROR = 0x8000F;
constexpr dorv_Result dorv_XML_NODE_NOT_FOUND = 0x80010;
constexpr dorv_Result dorv_XML_ATT_NOT_FOUND = 0x80011;
constexpr dorv_Result dorv_XML_ATT_NOT_VALID = 0x80012;
constexpr dorv_Result dorv_XML_BAD_VALUE_FORMAT = 0x80013;
constexpr dorv_Result dorv_VYRN_ERROR = 0x80014;
constexpr dorv_Result dorv_VYRN_LOADING_MODEL_ERROR = 0x80015;
constexpr dorv_Result dorv_VYRN_MODEL_BAD_FORMAT = 0x80016;
constexpr dorv_Result dorv_VYRN_CAMERA_OBJECT_NOT_FOUND = 0x80017;
constexpr dorv_Result dorv_VYRN_LOADING_CLIP_ERROR = 0x80018;
constexpr dorv_Result dorv_OBJECT_NOT_FOUND = 0x80019;
constexpr dorv_Result dorv_NULL_ARGUMENT = 0x8001A;
constexpr dorv_Result dorv_ELEMENT_HAS_NO_REACTION = 0x8001B;
constexpr dorv_Result dorv_SCENE_NOT_FOUND = 0x8001C;
constexpr dorv_Result dorv_THEME_ERROR = 0x8001D;
constexpr dorv_Result dorv_DATA_PROVIDER_NOT_FOUND = 0x8001F;
constexpr dorv_Result dorv_NO_DEFAULT_IMAGE = 0x80020;

/// Codes above kGestureCustom are the host's own: scene files call kGestureCustom + n "CUSTOM<n>".
enum dorv_Gesture : vexo_int32 {
    /// A new touch, which only interrupts what is running.
    kGestureUnknown = 0,
    kGestureClick = 1,
    kGestureDoubleClick = 2,
    kGestureFlickRight = 3,
    kGestureFlickLeft = 4,
    kGestureFlickDown = 5,
    kGestureFlickUp = 6,
    kGestureDrag = 7,
    kGestureEndDrag = 8,
    kGestureCustom = 9,
};

/// One piece of input. Positions and distances are pixels, from the display's top-left corner.
struct dorv_Event {
    /// A dorv_Gesture or a custom code.
    vexo_int32 gesture = kGestureUnknown;
    vexo_int32 x = 0;
    vexo_int32 y = 0;
    vexo_int32 dx = 0;
    vexo_int32 dy = 0;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float pivotZ = 0.0f;
    /// Degrees.
    float angle = 0.0f;
    /// Degrees per millisecond.
    float speed = 0.0f;
    /// One step for each row of the items layout. The player copies them.
    const long* progressValues = nullptr;
    vexo_uint32 progressCount = 0;
};

enum dorv_ActivityState : vexo_int32 {
    kActivityNoScene = 0,
    kActivityIdle = 1,
    /// Actions are running, and input is still handled.
    kActivityResponsive = 2,
    /// Actions are running, and input interrupts them or is dropped.
    kActivityBusy = 3,
};

/// Progress reports. The record named beside a code lives only for the call; the others pass null.
enum dorv_ActionEvent : vexo_int32 {
    kFlowClipStarted = 0,       ///< dorv_ClipEventData
    kFlowClipFinished = 1,      ///< dorv_ClipEventData
    kFlowSceneLoadStarted = 4,  ///< dorv_SceneEventData
    kFlowSceneLoadFinished = 5, ///< dorv_SceneEventData
    kFlowSceneUnloadStarted = 6,
    kFlowSceneUnloadFinished = 7,
    kFlowContentRefreshStarted = 8,
    kFlowContentRefreshFinished = 9,
    kFlowBlendStarted = 10,        ///< dorv_BlendEventData
    kFlowBlendFinished = 11,       ///< dorv_BlendEventData
    kFlowStreamingStarted = 12,    ///< dorv_StreamingEventData
    kFlowStreamingFinished = 13,   ///< dorv_StreamingEventData
    kFlowWaterEffectStarted = 14,  ///< dorv_EffectEventData
    kFlowWaterEffectFinished = 15, ///< dorv_EffectEventData
    kFlowTouchEffectStarted = 16,  ///< dorv_TouchEffectEventData
    kFlowTouchEffectFinished = 17, ///< dorv_TouchEffectEventData
    kFlowNoActiveScene = 18,
    kFlowSceneRemoved = 19,     ///< dorv_SceneEventData
    kFlowRotationStarted = 20,  ///< dorv_RotationEventData
    kFlowRotationFinished = 21, ///< dorv_RotationEventData
};

/// Times are milliseconds of the clip.
struct dorv_ClipEventData {
    const char* clipName;
    int duration;
    int position;
    int distance;
};

struct dorv_SceneEventData {
    const char* sceneName;
};

/// Colours are 0xAARRGGBB; the duration is in milliseconds.
struct dorv_BlendEventData {
    unsigned fromColor;
    unsigned toColor;
    unsigned duration;
};

struct dorv_StreamingEventData {
    int geometryId;
    /// 1 when streaming is switched on, 0 when off.
    int activate;
};

struct dorv_EffectEventData {
    const char* effectId;
    /// 1 when the effect is started, 0 when it is stopped.
    int start;
};

struct dorv_TouchEffectEventData {
    /// 0 for a touch, 1 for a drag.
    int operation;
};

/// The angle, in degrees, is the one planned at the start and the one turned at the end.
struct dorv_RotationEventData {
    float axisX;
    float axisY;
    float axisZ;
    float angle;
};

enum dorv_CommonEvent : vexo_int32 {
    kCommonContentTouched = 0, ///< dorv_ContentTouchedEventData
    kCommonRowIds = 1,         ///< dorv_RowIdsEventData
};

struct dorv_ContentTouchedEventData {
    const char* providerId;
    long dataIndex;
    long fieldIndex;
    /// The "id" attribute of the action that reports the touch.
    const char* id;
};

struct dorv_RowIdsEventData {
    /// The data position of each row of the items layout; null when there are no rows.
    const long* positions;
    unsigned long count;
};

using dorv_FlowEventFunction = void (*)(void* user, dorv_ActionEvent code, void* record);
using dorv_CommonEventFunction = void (*)(void* user, dorv_CommonEvent code, void* record);
/// `parameter` is the text of the sending action's "param" attribute.
using dorv_UserEventFunction = void (*)(void* user, const char* name, void* parameter);

enum dorv_RenderCallbackKind : vexo_int32 {
    kRenderBeforeObject = 0,
    kRenderAfterObject = 1,
};

/// A function that runs inside the 3D pass, next to the drawing of one object.
struct DORV_RenderCallback {
    vexo_int32 objectId = 0;
    /// A dorv_RenderCallbackKind.
    vexo_int32 kind = kRenderBeforeObject;
    /// `object` is the engine object being drawn, `argument` the player's copy of this record.
    void (*function)(void* userData, void* object, void* argument) = nullptr;
    void* userData = nullptr;
};

enum dorv_ImageFormat : vexo_int32 {
    e565 = 0,
    e8888 = 1,
    e888 = 2,
    e4444 = 3,
    e5551 = 4,
    /// Two bytes a pixel, converted to colour on the GPU.
    eYCrCb = 5,
};

/// Ends an image request. `pixels` is the request's own buffer, filled, or another buffer that need
/// only live for this call.
using dorv_ImageReadyFunction = void (*)(vexo_uint32 requestId, void* receiver,
                                         vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                         vexo_int32 width, vexo_int32 height,
                                         dorv_ImageFormat format, vexo_uint8* pixels);

/// A source of images, arranged in rows (data indices) and fields. The player keeps a pointer to
/// the record, which must stay unchanged until the provider is removed or the player deleted.
///
/// Pixel rows are tightly packed. A null `buffer` asks only for the width and height.
struct dorv_DataProvider_ {
    /// Anything but dorv_OK makes the player drop the provider.
    dorv_Result (*Init)(void* user);
    /// The last call. Requests still open must be forgotten.
    void (*Release)(void* user);
    /// The name by which layout files and DORV_RemoveProvider know the provider, which owns it.
    const char* (*GetID)(void* user);
    vexo_int32 (*GetFieldIndex)(const char* fieldName, void* user);
    /// May be null.
    dorv_Result (*GetImageData)(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                                vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                                void* user);
    /// Either calls `ready` with request id 0 and returns 0, or returns a non-zero id and calls
    /// `ready` with that id later, on the player's thread. `ready` is null in a size query.
    vexo_uint32 (*GetImageDataAsync)(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                                     vexo_int32* height, dorv_ImageFormat format,
                                     vexo_uint8* buffer, dorv_ImageReadyFunction ready,
                                     void* receiver, void* user);
    /// Returns 1 when the request is cancelled. Without `force` the provider may refuse, and the
    /// request's buffer and receiver stay valid. A forced cancel is final whatever is returned:
    /// both may be gone once it returns, so the provider must neither write nor complete.
    vexo_int32 (*CancelRequest)(vexo_uint32 requestId, vexo_bool force, vexo_bool inProcess,
                                void* user);
    dorv_Result (*GetDefaultImageData)(vexo_int32 imageIndex, vexo_int32 fieldIndex,
                                       vexo_int32* width, vexo_int32* height,
                                       dorv_ImageFormat format, vexo_uint8* buffer, void* user);
    /// The number of rows.
    vexo_int32 (*GetCount)(void* user);
    /// May be null.
    vexo_bool (*IsLoadReset)(void* user);
    /// May be null.
    void (*RefreshContent)(void* user);
    void* user;
};
using dorv_DataProvider = dorv_DataProvider_;

/// Unless a function says otherwise, a null `player` or other required pointer gives
/// dorv_NULL_ARGUMENT.
extern "C" {

/// Returns a player's handle, or null when memory runs out. The first player starts the engine.
VEXO_EXPORT void* DORV_New(void* unused);
/// The last player stops the engine and releases everything that players share. From inside one
/// of the player's own callbacks: dorv_ERROR, and nothing is deleted.
VEXO_EXPORT dorv_Result DORV_Delete(void* player);
VEXO_EXPORT dorv_Result DORV_Initialize(void* player);
/// Does nothing.
VEXO_EXPORT dorv_Result DORV_Start(void* player);
/// Does nothing.
VEXO_EXPORT dorv_Result DORV_Terminate(void* player);

VEXO_EXPORT dorv_Result DORV_RegisterFlowEvent(void* player, dorv_FlowEventFunction function,
                                               void* user);
VEXO_EXPORT dorv_Result DORV_RegisterUserEvent(void* player, dorv_UserEventFunction function,
                                               void* user);
VEXO_EXPORT dorv_Result DORV_RegisterCommonEvent(void* player, dorv_CommonEventFunction function,
                                                 void* user);
/// Attaches the callback to every scene, loaded now or later, whose file has that short name.
VEXO_EXPORT dorv_Result DORV_RegisterRenderCallback(void* player, const char* sceneName,
                                                    DORV_RenderCallback callback);

/// Answers dorv_OK even when the provider's own Init refuses.
VEXO_EXPORT dorv_Result DORV_AddProvider(void* player, dorv_DataProvider* provider);
VEXO_EXPORT dorv_Result DORV_RemoveProvider(void* player, const char* providerId);

/// Reads a scene and its model ahead of DORV_LoadScene. Needs no GL context before the first load.
VEXO_EXPORT dorv_Result DORV_PreloadScene(void* player, const char* sceneFile,
                                          const char* modelFolder);
/// Makes the scene active; the one before stays loaded behind it, and stays active on failure.
/// A scene that cannot be read gives dorv_SCENE_NOT_FOUND; the last-error text says why.
VEXO_EXPORT dorv_Result DORV_LoadScene(void* player, const char* sceneFile, const char* modelFolder,
                                       const char* soundFolder);
/// Deletes the active scene and resumes the one behind it.
VEXO_EXPORT dorv_Result DORV_UnloadScene(void* player);
/// Gives up every scene's GL objects and model. No scene is active afterwards; loading one again
/// does not read its XML again.
VEXO_EXPORT dorv_Result DORV_ReleaseResources(void* player);
/// The row positions with which the next scene to become active starts.
VEXO_EXPORT dorv_Result DORV_SetProgressMatrix(void* player, const long* positions,
                                               unsigned long count);
VEXO_EXPORT dorv_Result DORV_SetTheme(void* player, const char* themeName);

/// Advances the active scene by one frame, and draws it when `render` is not 0. From inside one of
/// the player's own callbacks: dorv_ERROR, and nothing is done.
VEXO_EXPORT dorv_Result DORV_TimeTick(void* player, int render);
/// Queues the event for the next tick. Without an active scene it is dropped.
VEXO_EXPORT dorv_Result DORV_HandleEvent(void* player, dorv_Event event);
/// kActivityNoScene for a null player.
VEXO_EXPORT dorv_ActivityState DORV_GetActivityState(void* player);

/// Objects are those of the active scene's model, by user id: an unknown id gives
/// dorv_OBJECT_NOT_FOUND, and no active scene dorv_NULL_ARGUMENT. `matrix` gets 16 floats, row by
/// row.
VEXO_EXPORT dorv_Result DORV_GetObjectWorldTransform(void* player, int objectId, float* matrix);
/// `matrix` gets 16 floats in GL's order, for the camera of the last frame drawn.
VEXO_EXPORT dorv_Result DORV_GetObjectMvpMatrix(void* player, int objectId, float* matrix);
/// In world coordinates; all 0 when the query fails.
VEXO_EXPORT dorv_Result DORV_GetObjectCenter3D(void* player, int objectId, float* x, float* y,
                                               float* z);
/// In pixels from the display's bottom-left corner (top-left for an "image2d").
VEXO_EXPORT dorv_Result DORV_GetObjectBoundingBox2D(void* player, int objectId, vexo_Rect* rect);
/// Replaces the object's orientation. Angles are in degrees.
VEXO_EXPORT dorv_Result DORV_SetRotationObject3D(void* player, int objectId, float angle, float x,
                                                 float y, float z);
/// Turns the object further, about an axis of its parent's space.
VEXO_EXPORT dorv_Result DORV_RotateObject3D(void* player, int objectId, float angle, float x,
                                            float y, float z);
/// `matrix` holds 16 floats, row by row.
VEXO_EXPORT dorv_Result DORV_TransformObject3D(void* player, int objectId, const float* matrix);
/// The vertical field of view. When it is not positive: dorv_ERROR, and nothing is written.
VEXO_EXPORT dorv_Result DORV_GetCameraFOVY(void* player, float* degrees);
/// Without an active scene there is nothing to set, and the result is dorv_OK.
VEXO_EXPORT dorv_Result DORV_SetCameraFOVY(void* player, float degrees);
VEXO_EXPORT dorv_Result DORV_SetCompression(void* player, long enable);

/// Shared by all players. Also resets the viewport to the whole display.
VEXO_EXPORT dorv_Result DORV_SetDisplayDimensions(vexo_uint32 width, vexo_uint32 height);
/// From the display's top-left corner, cut at its right and bottom edges. The origin is read as
/// signed, so it may lie outside the display; the width and height are read as unsigned.
VEXO_EXPORT dorv_Result DORV_SetViewPort(vexo_uint32 x, vexo_uint32 y, vexo_uint32 width,
                                         vexo_uint32 height);
/// Rebuilds every GL object, after the context was lost and made again.
VEXO_EXPORT dorv_Result DORV_RefreshGLContext();
/// Traced scopes that take less than this are left out of the log.
VEXO_EXPORT void DORV_SetStackTracePrintThreshold_ms(unsigned milliseconds);

} // extern "C"
