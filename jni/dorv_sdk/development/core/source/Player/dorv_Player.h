#pragma once

#include "Content/dorv_ProgressMatrix.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_ISceneLoader.h"
#include "Player/dorv_MathVector3D.h"
#include "Player/dorv_RenderCallbackList.h"
#include "vexo_OldList.h"
#include "vexo_String.h"

class dorv_DataProviderContainer;

/// What a handle of the flat interface stands for; DORV.h describes the operations. It owns one
/// host view's scenes, event controller and data providers. The loaded scenes form a stack, whose
/// top is the active scene.
///
/// Scenes and host callbacks call back into the player. Whatever would pull a scene from under a
/// call in progress, its deletion or its release, waits until the outermost call returns. A tick,
/// or the player's own deletion, is refused until then.
class dorv_Player : public dorv_ISceneLoader {
public:
    dorv_Player();
    ~dorv_Player() override;
    dorv_Player(const dorv_Player&) = delete;
    dorv_Player& operator=(const dorv_Player&) = delete;

    dorv_Result Initialize();
    dorv_Result Start();
    dorv_Result Terminate();

    dorv_Result RegisterFlowEvent(dorv_FlowEventFunction function, void* user);
    dorv_Result RegisterUserEvent(dorv_UserEventFunction function, void* user);
    dorv_Result RegisterCommonEvent(dorv_CommonEventFunction function, void* user);
    /// Replaces an earlier callback for the same scene, object and kind.
    dorv_Result RegisterRenderCallback(const vexo_String& sceneName,
                                       const DORV_RenderCallback& callback);

    dorv_Result AddProvider(dorv_DataProvider& provider);
    dorv_Result RemoveProvider(const char* id);

    dorv_Result PreloadScene(const vexo_String& sceneFile, const vexo_String& modelFolder);
    /// A file that is still being initialised, further up the stack, gives dorv_SCENE_NOT_FOUND.
    dorv_Result LoadScene(const vexo_String& sceneFile, const vexo_String& modelFolder,
                          const vexo_String& soundFolder) override;
    void UnloadLastScene() override;
    /// Deletes the oldest loaded scene of that name or, for an empty name, the active scene.
    dorv_Result DropScene(const vexo_String& name);
    /// Unloads the oldest scene of that name and hands it to the caller; null when there is none.
    dorv_Scene* RemoveScene(const vexo_String& name);
    /// Every loaded scene gives up its GL objects and goes back to the preloaded list, once no
    /// call of the player is under way; the input queued for them is dropped.
    dorv_Result ReleaseResources();
    dorv_Result SetProgressMatrix(const long* positions, unsigned long count);
    dorv_Result SetTheme(const vexo_String& name);

    /// dorv_ERROR, with a log line, while a call of the player is under way.
    dorv_Result TimeTick(bool render);
    dorv_Result HandleEvent(dorv_Event event);
    dorv_ActivityState GetActivityState() const;
    /// Whether a call that may reach the host has not returned yet.
    bool IsInCall() const { return mCallDepth > 0; }

    dorv_Result GetObjectWorldTransform(int id, float* matrix);
    dorv_Result GetObjectMvpMatrix(int id, float* matrix);
    dorv_Result GetObjectCenter3D(int id, dorv_MathVector3D& center);
    dorv_Result GetObjectBoundingBox2D(int id, vexo_Rect* rect);
    dorv_Result SetRotationObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result RotateObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result TransformObject3D(int id, const float* matrix);
    dorv_Result GetCameraFOVY(float* degrees) const;
    dorv_Result SetCameraFOVY(float degrees);
    dorv_Result DORV_SetCompression(long enable);

private:
    /// Brackets a call that may run actions or host callbacks.
    class CallScope {
    public:
        explicit CallScope(dorv_Player& player) : mPlayer(player) { ++mPlayer.mCallDepth; }
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        dorv_Player& mPlayer;
    };

    using SceneList = vexo_OldList<dorv_Scene*>;

    void PublishCallbacks();
    dorv_DataProviderContainer* EnsureProviders();
    template <typename Method, typename... Arguments>
    dorv_Result AskActiveScene(Method method, Arguments&&... arguments);

    void SetActiveScene(dorv_Scene* scene);
    void ActivateTopScene();
    dorv_Scene* FindLoaded(const vexo_String& name) const;
    bool IsInitializing(const vexo_String& sceneFile) const;
    dorv_Scene* TakePreloaded(const vexo_String& sceneFile);
    void HandOverProgress(dorv_Scene& scene);
    void AttachRenderCallbacks(dorv_Scene& scene) const;
    void Unlink(dorv_Scene& scene);
    void ReleaseLoadedScenes();
    void FinishDeferredWork();

    dorv_Scene* mActiveScene = nullptr;
    SceneList mLoadedScenes;
    SceneList mPreloadedScenes;
    /// Unloaded, and waiting to be deleted.
    SceneList mDroppedScenes;
    bool mMarkedForDrop = false;
    bool mReleasePending = false;
    int mCallDepth = 0;

    dorv_Controller* mController = nullptr;
    dorv_DataProviderContainer* mProviders = nullptr;
    dorv_ProgressMatrix mProgress;

    dorv_FlowEventCallback mFlowCallback;
    dorv_UserEventCallback mUserCallback;
    dorv_CommonEventCallback mCommonCallback;
    vexo_OldHash<vexo_String, dorv_RenderCallbackList> mRenderCallbacks;
    dorv_Branch mBranch{kScopePlayer};
};
