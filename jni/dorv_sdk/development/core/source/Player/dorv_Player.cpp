/*
 * Carries out the host's calls on a player that owns its controller, its data providers and its
 * scenes. Initialize creates the controller, without which posted events go nowhere, and publishes
 * the player's objects in mBranch. From then on TimeTick drives the active scene, HandleEvent
 * feeds the controller, and the object and camera calls go straight to the active scene. Calls
 * that can reach the host hold a CallScope, which lets TimeTick refuse to run inside them.
 */
#include "Player/dorv_Player.h"

#include "Content/dorv_DataProviderContainer.h"
#include "GL/VYRN_PowerVR_GLES_2_0.h"
#include "Player/dorv_Controller.h"
#include "Player/dorv_DebugTrace.h"
#include "Player/dorv_Log.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"

dorv_Player::dorv_Player() {
    dorv_DebugTrace::Instance()->Init();
}

dorv_Player::~dorv_Player() {
    // The providers' Release still reaches the host, which must find the player in a call.
    ++mCallDepth;
    // The host must not hear from a player that it is deleting.
    mFlowCallback = {};
    mUserCallback = {};
    mCommonCallback = {};
    // Let go of the active scene while it still exists, since the loop below deletes the scenes.
    SetActiveScene(nullptr);
    // The lists own their scenes, so a scene must not stand in both, or it would be deleted twice.
    // The controller and the providers are deleted after them, so both still exist while the
    // scenes are destroyed.
    for (const SceneList* scenes : {&mLoadedScenes, &mPreloadedScenes}) {
        for (dorv_Scene* scene : *scenes) {
            NativeDelete(scene);
        }
    }
    NativeDelete(mController);
    NativeDelete(mProviders);
}

dorv_Result dorv_Player::Initialize() {
    VEXO_TRACE(kLogPlayer);
    const dorv_BranchScope branch(mBranch);
    // A repeated call keeps the existing controller.
    if (mController == nullptr) {
        mController = NativeNew<dorv_Controller>();
    }
    if (mController == nullptr || EnsureProviders() == nullptr) {
        return dorv_CREATION_ERROR;
    }
    mBranch.Register(dorv_DATA_SCENE_LOADER_ID, this, kScopePlayer);
    mBranch.Register(dorv_DATA_CONTROLLER_ID, mController, kScopePlayer);
    PublishCallbacks();
    // Comes after the registrations, so the callbacks are already published when the providers
    // initialize.
    mProviders->Init();
    return dorv_OK;
}

dorv_Result dorv_Player::Start() {
    VEXO_TRACE(kLogPlayer);
    return dorv_OK;
}

// Releases nothing: the scenes, the controller and the providers stay until the destructor.
dorv_Result dorv_Player::Terminate() {
    VEXO_TRACE(kLogPlayer);
    return dorv_OK;
}

// Publishes the addresses of the members, not copies of them, so whoever holds such a pointer sees
// a later change of callback. The pointers are good only as long as the player lives.
void dorv_Player::PublishCallbacks() {
    mBranch.Register(dorv_DATA_FLOW_EVENT_CALLBACK_ID, &mFlowCallback, kScopePlayer);
    mBranch.Register(dorv_DATA_USER_EVENT_CALLBACK_ID, &mUserCallback, kScopePlayer);
    mBranch.Register(dorv_DATA_COMMON_EVENT_CALLBACK_ID, &mCommonCallback, kScopePlayer);
}

dorv_Result dorv_Player::RegisterFlowEvent(dorv_FlowEventFunction function, void* user) {
    VEXO_TRACE(kLogPlayer);
    // A null function switches the callback off, because Send then does nothing.
    mFlowCallback = {function, user};
    PublishCallbacks();
    return dorv_OK;
}

dorv_Result dorv_Player::RegisterUserEvent(dorv_UserEventFunction function, void* user) {
    VEXO_TRACE(kLogPlayer);
    mUserCallback = {function, user};
    PublishCallbacks();
    return dorv_OK;
}

dorv_Result dorv_Player::RegisterCommonEvent(dorv_CommonEventFunction function, void* user) {
    VEXO_TRACE(kLogPlayer);
    mCommonCallback = {function, user};
    PublishCallbacks();
    return dorv_OK;
}

dorv_Result dorv_Player::RegisterRenderCallback(const vexo_String& sceneName,
                                                const DORV_RenderCallback& callback) {
    VEXO_TRACE(kLogPlayer);
    // Kept under the scene's name even when no loaded scene matches; loaded scenes of that name
    // also receive it at once.
    mRenderCallbacks[sceneName].Store(callback);
    for (dorv_Scene* scene : mLoadedScenes) {
        if (scene->GetSceneName() == sceneName) {
            scene->RegisterRenderCallback(callback);
        }
    }
    return dorv_OK;
}

// Creates the container on first need, so providers can be added before Initialize. Returns null
// when the creation fails, and the next call tries again.
dorv_DataProviderContainer* dorv_Player::EnsureProviders() {
    if (mProviders == nullptr) {
        mProviders = NativeNew<dorv_DataProviderContainer>();
    }
    return mProviders;
}

dorv_Result dorv_Player::AddProvider(dorv_DataProvider& provider) {
    VEXO_TRACE(kLogPlayer);
    // Marks the player as being in a call, so that a tick started by the host from within it is
    // refused.
    const CallScope call(*this);
    if (EnsureProviders() == nullptr) {
        return dorv_CREATION_ERROR;
    }
    mProviders->AddProvider(provider);
    return dorv_OK;
}

dorv_Result dorv_Player::RemoveProvider(const char* id) {
    VEXO_TRACE(kLogPlayer);
    const CallScope call(*this);
    // Without a container no provider was ever added, so the id cannot be found.
    return mProviders != nullptr ? mProviders->RemoveProvider(id) : dorv_DATA_PROVIDER_NOT_FOUND;
}

dorv_Result dorv_Player::SetProgressMatrix(const long* positions, unsigned long count) {
    VEXO_TRACE(kLogPlayer);
    mProgress.Init(positions, count);
    return dorv_OK;
}

dorv_Result dorv_Player::SetTheme(const vexo_String& name) {
    VEXO_TRACE(kLogPlayer);
    if (mActiveScene == nullptr) {
        return dorv_THEME_ERROR;
    }
    // Both failures return the same code, but only this one has a last-error text to log.
    if (!mActiveScene->SetTheme(name)) {
        DORV_LOG_LAST_ERROR(kPlayerLogTag, kLogPlayer);
        return dorv_THEME_ERROR;
    }
    return dorv_OK;
}

dorv_Result dorv_Player::TimeTick(bool render) {
    VEXO_TRACE(kLogPlayer);
    if (IsInCall()) {
        // A nested tick would run the scene's observers and actions under their own running pass.
        VEXO_LOG_ERROR(kPlayerLogTag, kLogPlayer,
                       "DORV_TimeTick refused: the player is in a call that has not returned");
        return dorv_ERROR;
    }
    // Must come after the IsInCall check, or each tick would refuse itself.
    const CallScope call(*this);
    dorv_DebugTrace::Instance()->Tick();
    if (mActiveScene != nullptr) {
        mActiveScene->Tick(render);
    } else {
        // The host hears this on each tick that finds no active scene.
        mFlowCallback.Send(kFlowNoActiveScene, nullptr);
    }
    // A scene marked for dropping keeps ticking until it is idle, which may take several ticks.
    // The state is read after the tick, so a scene that has just become idle goes in the same
    // call. With no active scene the state is kActivityNoScene, and nothing is dropped.
    return mMarkedForDrop && GetActivityState() == kActivityIdle ? DropScene("") : dorv_OK;
}

dorv_Result dorv_Player::HandleEvent(dorv_Event event) {
    VEXO_TRACE(kLogPlayer);
    // Without an active scene, or before Initialize, the event is discarded and the host still
    // gets dorv_OK.
    if (mActiveScene != nullptr && mController != nullptr) {
        mController->PostEvent(event);
    }
    return dorv_OK;
}

dorv_ActivityState dorv_Player::GetActivityState() const {
    if (mActiveScene == nullptr) {
        return kActivityNoScene;
    }
    switch (mActiveScene->GetStateManager()->GetState()) {
        case dorv_SceneStateManager::kIdle: return kActivityIdle;
        case dorv_SceneStateManager::kResponsive: return kActivityResponsive;
        // Whatever is neither idle nor responsive counts as busy, so a state added later would
        // hold back a pending drop.
        default: return kActivityBusy;
    }
}

// Calls the given dorv_Scene method on the active scene and converts its return code; with no
// scene it gives dorv_NULL_ARGUMENT and leaves the outputs alone. GetObjectCenter3D(7, center)
// thus becomes mActiveScene->GetObjectCenter3D(7, center), with `center` passed by reference so
// that the scene can fill the caller's vector.
template <typename Method, typename... Arguments>
dorv_Result dorv_Player::AskActiveScene(Method method, Arguments&&... arguments) {
    return mActiveScene != nullptr ? dorv_RetCode2dorv_Result((mActiveScene->*method)(arguments...))
                                   : dorv_NULL_ARGUMENT;
}

dorv_Result dorv_Player::GetObjectWorldTransform(int id, float* matrix) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::GetObjectWorldTransform, id, matrix);
}

dorv_Result dorv_Player::GetObjectMvpMatrix(int id, float* matrix) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::GetObjectMvpMatrix, id, matrix);
}

dorv_Result dorv_Player::GetObjectCenter3D(int id, dorv_MathVector3D& center) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::GetObjectCenter3D, id, center);
}

dorv_Result dorv_Player::GetObjectBoundingBox2D(int id, vexo_Rect* rect) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::GetObjectBoundingBox2D, id, rect);
}

dorv_Result dorv_Player::SetRotationObject3D(int id, float angle, const dorv_MathVector3D& axis) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::SetRotationObject3D, id, angle, axis);
}

dorv_Result dorv_Player::RotateObject3D(int id, float angle, const dorv_MathVector3D& axis) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::RotateObject3D, id, angle, axis);
}

dorv_Result dorv_Player::TransformObject3D(int id, const float* matrix) {
    VEXO_TRACE(kLogPlayer);
    return AskActiveScene(&dorv_Scene::TransformObject3D, id, matrix);
}

dorv_Result dorv_Player::GetCameraFOVY(float* degrees) const {
    VEXO_TRACE(kLogPlayer);
    if (mActiveScene == nullptr) {
        return dorv_NULL_ARGUMENT;
    }
    const float fovy = mActiveScene->GetSceneModel()->GetCameraFOVY();
    // An angle of 0 or less counts as no answer: the caller gets dorv_ERROR and `*degrees` keeps
    // its old value.
    if (fovy > 0.0f) {
        *degrees = fovy;
        return dorv_OK;
    }
    return dorv_ERROR;
}

dorv_Result dorv_Player::SetCameraFOVY(float degrees) {
    VEXO_TRACE(kLogPlayer);
    // With no active scene the angle is dropped, not saved for the next scene, and the result is
    // still dorv_OK.
    if (mActiveScene != nullptr) {
        mActiveScene->GetSceneModel()->SetCameraFOVY(degrees);
    }
    return dorv_OK;
}

dorv_Result dorv_Player::DORV_SetCompression(long enable) {
    VEXO_TRACE(kLogPlayer);
    // Any non-zero value enables it, negative ones included, and no scene needs to be active.
    setCompressionEnable(enable != 0);
    return dorv_OK;
}
