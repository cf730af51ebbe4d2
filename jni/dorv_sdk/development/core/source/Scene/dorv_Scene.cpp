/*
 * Carries a scene from its file to a running state and back. Init reads the XML unless that was
 * done before, makes sure of the memory unit, registers in the branch what the scene's parts look
 * up, then readies model, items, actions and elements and fires ONLOAD. ReleaseResources gives up
 * the engine side but keeps the parsed contents for another Init, whereas Destroy drops both. In
 * both, the MemoryUnitScope ends before the unit is released.
 */
#include "Scene/dorv_Scene.h"

#include <utility>

#include "Actions/dorv_ActionFactory.h"
#include "Actions/dorv_AnimationPlayer.h"
#include "Content/dorv_ItemContainer.h"
#include "Core/VyrnMemory.h"
#include "Elements/dorv_ElementFactory.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "Scene/dorv_SceneModel.h"

namespace {

constexpr int32_t kPoolSlots = 10;

} // namespace

dorv_Scene::~dorv_Scene() {
    Destroy();
}

// Does the loading ahead of time. Init does not depend on it, since the model's own Init calls the
// model's Preload as well.
dorv_Result dorv_Scene::Preload(const vexo_String& content3dPath) {
    VEXO_TRACE(kLogScene);
    if (mModel == nullptr) {
        return dorv_FailNotInitialized("scene",
                                       "vexo_uint32 dorv_Scene::Preload(const vexo_String&)",
                                       "The object should be deserialized.");
    }
    if (!EnsureMemoryUnit()) {
        return dorv_CREATION_ERROR;
    }
    const MemoryUnitScope unit(mMemoryUnit);
    return mModel->Preload(content3dPath);
}

dorv_Result dorv_Scene::Init(const vexo_String& xmlFullPath, const vexo_String& content3dPath,
                             const vexo_String& soundPath) {
    VEXO_TRACE(kLogScene);
    // Ticks and running actions registered before this point are dropped first, so that none
    // carries over into the new run.
    mTickDispatcher.UnregisterAll();
    UnregisterAllActions();
    mFolders.SetRootXMLFullFileNamePath(xmlFullPath);
    mFolders.SetContent3dPath(content3dPath);
    mFolders.SetSoundPath(soundPath);

    // ReleaseResources leaves mDeserialized set, so a released scene comes back without its file
    // being read again; after Destroy the file is needed once more.
    dorv_Result result = mDeserialized ? dorv_OK : ReadFile(xmlFullPath);
    if (dorv_Failed(result)) {
        return result;
    }
    if (!EnsureMemoryUnit()) {
        return dorv_CREATION_ERROR;
    }

    // Both scopes stay open until the return, so InitContents and the ONLOAD trigger run with this
    // scene's unit and branch current.
    const MemoryUnitScope unit(mMemoryUnit);
    const dorv_BranchScope branch(mBranch);
    mController = mBranch.Get(dorv_DATA_CONTROLLER_ID);
    mBranch.Register(dorv_DATA_ACTIVE_SCENE_ID, this, kScopeScene);
    mBranch.Register(dorv_DATA_SCENE_FOLDERS_ID, &mFolders, kScopeScene);
    mBranch.Register(dorv_DATA_ITEM_CONTAINER, mItems, kScopeScene);
    ReconnectToHost();

    // The early return for a failed model is inside InitContents, so the flag is reset on that
    // path too.
    mInitializing = true;
    result = InitContents();
    mInitializing = false;
    return result;
}

dorv_Result dorv_Scene::InitContents() {
    const dorv_Result result = mModel->Init();
    if (dorv_Failed(result)) {
        return result;
    }
    // Must follow the model's Init, which registers the geometry table that is looked up here.
    FillMeshes2GesturesMap();
    if (mItems != nullptr) {
        // Steps that are already waiting are taken off and handed to the items; with none waiting,
        // the items get null and not an empty matrix.
        mItems->Init(GetProgressMatrix().size() != 0 ? &PopProgressMatrix() : nullptr);
        mItems->ShowContentFirstTime();
    }
    mInitialized = true;
    InitActions();
    InitElements();
    // The player exists here, because a model Init that could not make it has already failed
    // above.
    mModel->GetPlayer()->OnAllClipsLoaded();
    RenewTickTime();
    React(ONLOAD);
    return dorv_OK;
}

void dorv_Scene::InitActions() {
    // There is one slot for each event, and a slot is null while its event has no action.
    for (dorv_IAction* action : mEventActions) {
        if (action != nullptr) {
            action->Init();
        }
    }
}

void dorv_Scene::InitElements() {
    for (const auto& [gesture, list] : mElements) {
        for (dorv_IElement* element : list.elements) {
            element->Init();
        }
    }
}

// The elements supply only ids, and the second loop puts the model's object beside each one. An id
// that the model lacks is logged and dropped, so no null object stays in the list; without a
// geometry table that applies to every id.
void dorv_Scene::FillMeshes2GesturesMap() {
    const dorv_GeometryTable* modelGeometry = mBranch.Get(dorv_DATA_GEOMETRY_TABLE_ID);
    for (auto& [gesture, list] : mElements) {
        for (const dorv_IElement* element : list.elements) {
            element->GetInteractableGeometryIds(list.geometry);
        }
        // Ids are gathered here and removed after the loop, since removing them inside it would
        // change the table being walked.
        vexo_OldVector<long> missing;
        for (auto& [id, object] : list.geometry) {
            object = modelGeometry != nullptr ? modelGeometry->find(id) : nullptr;
            if (object == nullptr) {
                VEXO_LOG_ERROR(kSceneLogTag, kLogScene, "MeshID <%d> not found",
                               static_cast<int>(id));
                missing.push_back(id);
            }
        }
        for (const long id : missing) {
            list.geometry.remove(id);
        }
    }
}

void dorv_Scene::Suspend() {
    React(ONSUSPEND);
}

void dorv_Scene::Resume() {
    // A scene that was released runs ONLOAD inside this Init and then ONRESUME below.
    if (!mInitialized) {
        Init(mFolders.GetRootXMLFullFileName(), mFolders.GetContent3dPath(),
             mFolders.GetSoundPath());
    }
    // Tested again because Init may have failed, in which case there may be no model to notify.
    if (mInitialized) {
        // Another scene has had the screen and the clock since this one last ticked.
        mModel->NotifyGLChanges();
        RenewTickTime();
    }
    React(ONRESUME);
}

void dorv_Scene::Unload() {
    React(ONUNLOAD);
}

void dorv_Scene::ReleaseActions() {
    for (dorv_IAction* action : mEventActions) {
        if (action != nullptr) {
            action->ReleaseResources();
        }
    }
    for (auto& [gesture, list] : mElements) {
        for (dorv_IElement* element : list.elements) {
            element->ReleaseResources();
        }
        // These objects are borrowed from the model and must be forgotten before it frees them.
        // FillMeshes2GesturesMap finds them again at the next Init.
        list.geometry.Clear();
    }
}

void dorv_Scene::CutOffFromHost() {
    {
        const MemoryUnitScope unit(mMemoryUnit);
        ReleaseActions();
    }
    mBranch.Register(dorv_DATA_FLOW_EVENT_CALLBACK_ID, &mSilence.flow, kScopeScene);
    mBranch.Register(dorv_DATA_USER_EVENT_CALLBACK_ID, &mSilence.user, kScopeScene);
    mBranch.Register(dorv_DATA_COMMON_EVENT_CALLBACK_ID, &mSilence.common, kScopeScene);
}

void dorv_Scene::ReconnectToHost() {
    // Only a stand-in of the scene's own is taken away, never the host's callback above it.
    const auto restore = [this](const auto& id, const auto* silence) {
        if (mBranch.Get(id) == silence) {
            mBranch.Unregister(id);
        }
    };
    restore(dorv_DATA_FLOW_EVENT_CALLBACK_ID, &mSilence.flow);
    restore(dorv_DATA_USER_EVENT_CALLBACK_ID, &mSilence.user);
    restore(dorv_DATA_COMMON_EVENT_CALLBACK_ID, &mSilence.common);
}

void dorv_Scene::ReleaseResources() {
    VEXO_TRACE(kLogScene);
    if (mModel == nullptr) {
        return;
    }
    {
        const MemoryUnitScope unit(mMemoryUnit);
        // Makes a later Resume go through Init again.
        mInitialized = false;
        ReleaseActions();
        if (mItems != nullptr) {
            mItems->ReleaseResources();
        }
        mTickDispatcher.UnregisterAll();
        mModel->ReleaseResources();
    }
    // A model that holds on to its loaded images still needs the unit they live in, so the unit is
    // kept and EnsureMemoryUnit reuses it. The scope above has ended by now, so the caller's unit
    // is current again.
    if (!mModel->IsLoadedImagesHeld()) {
        ReleaseMemoryUnit();
    }
}

void dorv_Scene::Destroy() {
    {
        const MemoryUnitScope unit(mMemoryUnit);
        mInitialized = false;
        mDeserialized = false;
        ReleaseActions();
        for (const auto& [gesture, list] : mElements) {
            for (dorv_IElement* element : list.elements) {
                dorv_ElementFactory::Dispose(element);
            }
        }
        mElements.Clear();
        for (dorv_IAction*& action : mEventActions) {
            // Each pointer is cleared as it is handed over, so a second Destroy, such as the
            // destructor's after an explicit call, does not dispose of an action twice.
            dorv_ActionFactory::Dispose(std::exchange(action, nullptr));
        }
        // Taken out of the branch before the items are deleted, so that no lookup can return a
        // dead pointer.
        mBranch.Unregister(dorv_DATA_ITEM_CONTAINER);
        NativeDelete(std::exchange(mItems, nullptr));
        NativeDelete(mModel);
        mModel = nullptr;
        mTickDispatcher.UnregisterAll();
        UnregisterAllActions();
    }
    ReleaseMemoryUnit();
    // Closed last, because the steps above still use the branch.
    mBranch.Close();
}

// Does nothing when there is a unit already, so budgets changed later count only once that unit is
// released. They are kept in KB: 2048 becomes 2097152 bytes.
bool dorv_Scene::EnsureMemoryUnit() {
    if (mMemoryUnit == nullptr) {
        mMemoryUnit =
            createMemoryUnit(mMainMemoryKB * kBytesPerKB, mImageMemoryKB * kBytesPerKB, kPoolSlots);
    }
    return mMemoryUnit != nullptr;
}

void dorv_Scene::ReleaseMemoryUnit() {
    // Releasing makes the engine's unit current, and the caller may be another scene.
    const EngineUnitScope engineUnit;
    releaseMemoryUnit(std::exchange(mMemoryUnit, nullptr));
}

bool dorv_Scene::SetTheme(const vexo_String& name) {
    const MemoryUnitScope unit(mMemoryUnit);
    return mModel->SetTheme(name);
}

dorv_Result dorv_Scene::RegisterRenderCallback(const DORV_RenderCallback& callback) {
    return mModel->RegisterRenderCallback(callback);
}

// The unit stays current until the model has returned, and the caller's is put back afterwards.
// Arguments are forwarded, so an output such as `center` is written straight into the caller's
// object. There must be a model, as mModel is not tested.
template <typename Method, typename... Arguments>
dorv_Result dorv_Scene::AskModel(Method method, Arguments&&... arguments) {
    const MemoryUnitScope unit(mMemoryUnit);
    return (mModel->*method)(std::forward<Arguments>(arguments)...);
}

dorv_Result dorv_Scene::GetObjectWorldTransform(int id, float* matrix) {
    return AskModel(&dorv_SceneModel::GetObjectWorldTransform, id, matrix);
}

dorv_Result dorv_Scene::GetObjectMvpMatrix(int id, float* matrix) {
    return AskModel(&dorv_SceneModel::GetObjectMvpMatrix, id, matrix);
}

dorv_Result dorv_Scene::GetObjectCenter3D(int id, dorv_MathVector3D& center) {
    return AskModel(&dorv_SceneModel::GetObjectCenter3D, id, center);
}

dorv_Result dorv_Scene::GetObjectBoundingBox2D(int id, vexo_Rect* rect) {
    return AskModel(&dorv_SceneModel::GetObjectBoundingBox2D, id, rect);
}

dorv_Result dorv_Scene::SetRotationObject3D(int id, float angle, const dorv_MathVector3D& axis) {
    return AskModel(&dorv_SceneModel::SetRotationObject3D, id, angle, axis);
}

dorv_Result dorv_Scene::RotateObject3D(int id, float angle, const dorv_MathVector3D& axis) {
    return AskModel(&dorv_SceneModel::RotateObject3D, id, angle, axis);
}

dorv_Result dorv_Scene::TransformObject3D(int id, const float* matrix) {
    return AskModel(&dorv_SceneModel::TransformObject3D, id, matrix);
}
