#include "Player/dorv_Controller.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_Player.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_XmlCursor.h"

#define SCENE_NOT_FOUND_FORMAT "dorv_SCENE_NOT_FOUND: Scene <%s> not found."

namespace {

vexo_String themeOf(const dorv_Scene* scene) {
    return scene != nullptr ? scene->GetSceneModel()->GetTheme().GetName() : "";
}

void inheritTheme(dorv_Scene& scene, const vexo_String& theme) {
    if (!theme.empty()) {
        scene.SetTheme(theme);
    }
}

dorv_Result giveUp(dorv_Result result) {
    DORV_LOG_LAST_ERROR(kPlayerLogTag, kLogPlayer);
    return dorv_RetCode2dorv_Result(result);
}

/// Loads the scene file and lets the scene read itself from its root. Where the scene cannot read
/// what was loaded, its text is logged here too, and so once more than a file that did not load.
dorv_Result readScene(dorv_Scene& scene, const vexo_String& path) {
    const vexo_XmlCursor document;
    if (document->LoadFile(path.c_str()) != vexo_OK) {
        return dorv_FailLoadFile(path.c_str());
    }
    const dorv_Result result = document->ToFirstChild("dorv") == vexo_OK
                                   ? scene.Deserialize(document.Get(), path)
                                   : dorv_FailNodeNotFound("dorv", "");
    if (dorv_Failed(result)) {
        DORV_LOG_LAST_ERROR(kPlayerLogTag, kLogPlayer);
    }
    return result;
}

} // namespace

dorv_Result dorv_Player::PreloadScene(const vexo_String& sceneFile,
                                      const vexo_String& modelFolder) {
    VEXO_TRACE(kLogPlayer);
    VEXO_LOG_INFO(kPlayerLogTag, kLogPlayer, "Pre-loading of scene started...");
    VEXO_LOG_INFO(kPlayerLogTag, kLogPlayer, "Scene XML file name:\t%s", sceneFile.c_str());
    const dorv_BranchScope branch(mBranch);

    auto* scene = NativeNew<dorv_Scene>();
    dorv_Result result = scene != nullptr ? readScene(*scene, sceneFile) : dorv_CREATION_ERROR;
    if (dorv_Succeeded(result)) {
        result = scene->Preload(modelFolder);
    }
    if (dorv_Succeeded(result) && !mPreloadedScenes.push_back(scene)) {
        result = dorv_CREATION_ERROR;
    }
    if (dorv_Failed(result)) {
        NativeDelete(scene);
        return giveUp(result);
    }
    return dorv_OK;
}

dorv_Result dorv_Player::LoadScene(const vexo_String& sceneFile, const vexo_String& modelFolder,
                                   const vexo_String& soundFolder) {
    VEXO_TRACE(kLogPlayer);
    VEXO_LOG_INFO(kPlayerLogTag, kLogPlayer, "Loading of scene started...");
    VEXO_LOG_INFO(kPlayerLogTag, kLogPlayer, "3D model data path:\t\t%s", modelFolder.c_str());
    VEXO_LOG_INFO(kPlayerLogTag, kLogPlayer, "Sound data path:\t\t%s", soundFolder.c_str());
    if (IsInitializing(sceneFile)) {
        vexo_LastError::Instance().SetLastErrorStr(SCENE_NOT_FOUND_FORMAT, sceneFile.c_str());
        return dorv_SCENE_NOT_FOUND;
    }
    const CallScope call(*this);
    const dorv_BranchScope branch(mBranch);

    dorv_Scene* scene = TakePreloaded(sceneFile);
    if (scene == nullptr && dorv_Succeeded(PreloadScene(sceneFile, modelFolder))) {
        scene = TakePreloaded(sceneFile);
    }
    if (scene == nullptr) {
        return dorv_SCENE_NOT_FOUND;
    }

    // The scene goes on the stack before its ONLOAD trigger runs, which may load one on top of it.
    const vexo_String theme = themeOf(mActiveScene);
    dorv_Result result = dorv_CREATION_ERROR;
    if (mLoadedScenes.push_back(scene)) {
        SetActiveScene(scene);
        HandOverProgress(*scene);
        result = scene->Init(sceneFile, modelFolder, soundFolder);
    }
    if (dorv_Failed(result)) {
        mLoadedScenes.remove(scene);
        ActivateTopScene();
        NativeDelete(scene);
        return giveUp(result);
    }
    inheritTheme(*scene, theme);
    AttachRenderCallbacks(*scene);
    return dorv_OK;
}

void dorv_Player::UnloadLastScene() {
    VEXO_TRACE(kLogPlayer);
    // The ONUNLOAD trigger may itself ask for the unloading.
    if (mActiveScene != nullptr && !mMarkedForDrop) {
        const CallScope call(*this);
        mMarkedForDrop = true;
        mActiveScene->Unload();
    }
}

dorv_Result dorv_Player::DropScene(const vexo_String& name) {
    VEXO_TRACE(kLogPlayer);
    dorv_Scene* scene = name.empty() ? mActiveScene : FindLoaded(name);
    if (scene == nullptr) {
        VEXO_LOG_ERROR(kPlayerLogTag, kLogPlayer, SCENE_NOT_FOUND_FORMAT, name.c_str());
        VEXO_LOG_ERROR(kPlayerLogTag, kLogPlayer, "Unloading of scene <%s> failed", name.c_str());
        return dorv_SCENE_NOT_FOUND;
    }
    const CallScope call(*this);
    mDroppedScenes.push_back(scene);
    Unlink(*scene);
    return dorv_OK;
}

dorv_Scene* dorv_Player::RemoveScene(const vexo_String& name) {
    VEXO_TRACE(kLogPlayer);
    dorv_Scene* scene = FindLoaded(name);
    if (scene != nullptr) {
        const CallScope call(*this);
        Unlink(*scene);
    }
    return scene;
}

dorv_Result dorv_Player::ReleaseResources() {
    VEXO_TRACE(kLogPlayer);
    const CallScope call(*this);
    mReleasePending = true;
    return dorv_OK;
}

dorv_Player::CallScope::~CallScope() {
    if (mPlayer.mCallDepth == 1) {
        mPlayer.FinishDeferredWork();
    }
    --mPlayer.mCallDepth;
}

void dorv_Player::FinishDeferredWork() {
    if (mReleasePending) {
        ReleaseLoadedScenes();
        mReleasePending = false;
    }
    while (!mDroppedScenes.empty()) {
        dorv_Scene* scene = mDroppedScenes.front();
        mDroppedScenes.pop_front();
        NativeDelete(scene);
    }
}

void dorv_Player::ReleaseLoadedScenes() {
    // The input still queued was meant for the scenes released here, and the scene loaded next
    // would take it as its own. What the host posts while hearing of the releases is kept.
    if (mController != nullptr) {
        mController->ClearQueue();
    }
    // From the bottom of the stack, so that no scene is resumed. The host hears of each, and what
    // it loads in reply is not released.
    for (vexo_uint32 left = mLoadedScenes.size(); left > 0 && !mLoadedScenes.empty(); --left) {
        dorv_Scene* scene = mLoadedScenes.front();
        scene->ReleaseResources();
        if (mLoadedScenes.contains(scene)) {
            mPreloadedScenes.push_back(scene);
            Unlink(*scene);
        }
    }
}

void dorv_Player::Unlink(dorv_Scene& scene) {
    scene.CutOffFromHost();
    mLoadedScenes.remove(&scene);
    const vexo_String name = scene.GetSceneName();
    if (&scene == mActiveScene) {
        mMarkedForDrop = false;
        ActivateTopScene();
        if (dorv_Scene* resumed = mActiveScene) {
            resumed->Resume();
            inheritTheme(*resumed, themeOf(&scene));
            HandOverProgress(*resumed);
        }
    }
    dorv_SceneEventData record{name.c_str()};
    mFlowCallback.Send(kFlowSceneRemoved, &record);
}

void dorv_Player::SetActiveScene(dorv_Scene* scene) {
    mActiveScene = scene;
    mBranch.Register(dorv_DATA_ACTIVE_SCENE_ID, scene, kScopePlayer);
}

void dorv_Player::ActivateTopScene() {
    SetActiveScene(mLoadedScenes.empty() ? nullptr : mLoadedScenes.back());
}

dorv_Scene* dorv_Player::FindLoaded(const vexo_String& name) const {
    for (dorv_Scene* scene : mLoadedScenes) {
        if (scene->GetSceneName() == name) {
            return scene;
        }
    }
    return nullptr;
}

bool dorv_Player::IsInitializing(const vexo_String& sceneFile) const {
    for (const dorv_Scene* scene : mLoadedScenes) {
        if (scene->IsInitializing() && scene->GetRootXMLFullFileName() == sceneFile) {
            return true;
        }
    }
    return false;
}

dorv_Scene* dorv_Player::TakePreloaded(const vexo_String& sceneFile) {
    for (auto position = mPreloadedScenes.begin(); position != mPreloadedScenes.end(); ++position) {
        dorv_Scene* scene = *position;
        if (scene->GetRootXMLFullFileName() == sceneFile) {
            mPreloadedScenes.erase(position);
            return scene;
        }
    }
    return nullptr;
}

void dorv_Player::HandOverProgress(dorv_Scene& scene) {
    scene.PushProgressMatrix(mProgress);
    mProgress.ZeroMatrix();
}

void dorv_Player::AttachRenderCallbacks(dorv_Scene& scene) const {
    if (const dorv_RenderCallbackList* callbacks = mRenderCallbacks.lookup(scene.GetSceneName())) {
        for (const DORV_RenderCallback& callback : *callbacks) {
            scene.RegisterRenderCallback(callback);
        }
    }
}
