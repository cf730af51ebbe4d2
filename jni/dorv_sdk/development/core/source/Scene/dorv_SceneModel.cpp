/*
 * Readies a loaded model for drawing, indexes its meshes and draws the frames that are due. Init
 * loads through Preload, registers the world and the lookup tables in the branch, and has
 * InitTables wrap each mesh in a geometry object. RenderScene advances the animation player and
 * draws while mFramesToRender is above zero. mGeometry borrows its entries from mExtraGeometry and
 * mMeshWrappers, so it is cleared before those are disposed of. ReleaseResources keeps the extra
 * geometry for another Init, and Destroy disposes of that too.
 */
#include "Scene/dorv_SceneModel.h"

#include <utility>

#include "Actions/dorv_AnimationPlayer.h"
#include "Core/VyrnError.h"
#include "Effects/VyrnBillboardController.h"
#include "Effects/VyrnEffectManager.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/dorv_GeometryFactory.h"
#include "Geometry/dorv_MeshWrapper.h"
#include "Player/dorv_DebugTrace.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Log.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_TransformationState.h"

namespace {

/// The 2D layers from the first up to 0 lie behind the world, the rest in front of it.
constexpr int32_t kFirstLayer = -127;
constexpr int32_t kLayerLimit = 127;

// Meant for tables that own their objects. mGeometry shares its objects with two others and must
// not be passed, or they would be disposed of twice.
void disposeAll(dorv_GeometryTable& table) {
    for (const auto& [id, object] : table) {
        dorv_GeometryFactory::Dispose(object);
    }
    table.Clear();
}

} // namespace

dorv_Result dorv_SceneModel::Init() {
    VEXO_TRACE(kLogScene);
    const dorv_BranchScope branch(mBranch);
    const dorv_SceneFoldersData* folders = mBranch.Get(dorv_DATA_SCENE_FOLDERS_ID);
    const dorv_Result result =
        folders != nullptr ? Preload(folders->GetContent3dPath()) : dorv_ERROR;
    if (dorv_Failed(result)) {
        return result;
    }
    mGraphics->getRenderingOrder().resetRenderList();
    mGraphics->setSortOpaqueHuristic(kSortBackToFront);
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    OnViewPortChanged(display->GetDisplayWidth(), display->GetDisplayHeight(),
                      display->GetViewPort());
    // World bounding volumes depend on the world transforms, so the transforms are updated first.
    mWorld->updateWorldTransform();
    mWorld->updateWorldBoundingVolume();

    // The tables are registered by address while they may still be empty; InitTables fills them
    // afterwards.
    mBranch.Register(dorv_DATA_WORLD_3D_ID, mWorld, kScopeScene);
    mBranch.Register(dorv_DATA_MESH_TABLE_ID, &mMeshes, kScopeScene);
    mBranch.Register(dorv_DATA_GEOMETRY_TABLE_ID, &mGeometry, kScopeScene);
    mBranch.Register(dorv_DATA_GL_CHANGES_OBSERVER_ID, this, kScopeScene);
    mBranch.Register(dorv_DATA_TRANSFORM_STATE_TABLE_ID, &mTransformStates, kScopeScene);

    // The folders cannot be null here, since a missing entry became dorv_ERROR above and has
    // returned.
    mThemesFile = folders->GetXMLFolder() + mThemesFileName;
    mTheme.Init(mModelPath);
    // ReleaseResources clears mPlayer, which makes the next Init build the tables anew. An Init
    // without a release in between keeps them.
    return mPlayer != nullptr ? dorv_OK : InitTables();
}

dorv_Result dorv_SceneModel::InitTables() {
    mPlayer = NativeNew<dorv_AnimationPlayer>();
    if (mPlayer == nullptr) {
        return dorv_CREATION_ERROR;
    }
    mPlayer->SetWorld(mWorld);

    CollectMeshes(*mWorld);
    for (const auto& [id, mesh] : mMeshes) {
        auto* wrapper = dorv_GeometryFactory::New<dorv_MeshWrapper>();
        if (wrapper == nullptr || !mMeshWrappers.insert(id, wrapper)) {
            // A wrapper that the table did not take has no owner, so it is disposed of here.
            dorv_GeometryFactory::Dispose(wrapper);
            return dorv_CREATION_ERROR;
        }
        wrapper->SetMesh(mesh);
    }
    // Wrappers are merged last and win a shared id: if an extra object and a mesh both have id 12,
    // mGeometry[12] is the mesh's wrapper.
    for (const dorv_GeometryTable* table : {&mExtraGeometry, &mMeshWrappers}) {
        for (const auto& [id, object] : *table) {
            mGeometry[id] = object;
        }
    }
    // A separate pass, so that the table is complete before the first object is initialised.
    for (const auto& [id, object] : mGeometry) {
        object->Init();
    }
    return dorv_OK;
}

// Walks the groups depth first and files each mesh under its user ID, whatever its depth. Other
// node types are passed over.
void dorv_SceneModel::CollectMeshes(VyrnGroup& group) {
    for (VyrnNode* child : group.getChildren()) {
        switch (child->getType()) {
            case Object3DType::kGroup: CollectMeshes(*child->getGroupObject()); break;
            case Object3DType::kMesh:
            case Object3DType::kMorphingMesh:
            case Object3DType::kSkinnedMesh:
                mMeshes.insert(child->getUserID(), child->getMeshObject());
                break;
            default: break;
        }
    }
}

void dorv_SceneModel::ReleaseResources() {
    VEXO_TRACE(kLogScene);
    // The GL changes observer stays registered through a release, and only Destroy takes it away.
    mBranch.Unregister(dorv_DATA_MESH_TABLE_ID);
    mBranch.Unregister(dorv_DATA_WORLD_3D_ID);
    mBranch.Unregister(dorv_DATA_GEOMETRY_TABLE_ID);
    mBranch.Unregister(dorv_DATA_TRANSFORM_STATE_TABLE_ID);

    mGeometry.Clear();
    disposeAll(mMeshWrappers);
    // Extra objects give up their resources but stay in their table, from which InitTables merges
    // them again.
    for (const auto& [id, object] : mExtraGeometry) {
        object->ReleaseResources();
    }
    for (const auto& [id, state] : mTransformStates) {
        NativeDelete(state);
    }
    mTransformStates.Clear();
    mMeshes.Clear();
    mLastHit = {};
    NativeDelete(std::exchange(mPlayer, nullptr));

    if (mGraphics != nullptr) {
        // The rendering list is emptied before FreeModel, so that it does not go on naming objects
        // that are gone.
        std::exchange(mGraphics, nullptr)->getRenderingOrder().resetRenderList();
    }
    FreeModel();
    // Follows FreeModel because the engine's objects hold raw pointers to these records.
    mRenderCallbacks.Clear();
    mTheme.ReleaseResources();
}

void dorv_SceneModel::Destroy() {
    mBranch.Unregister(dorv_DATA_GL_CHANGES_OBSERVER_ID);
    ReleaseResources();
    // Images that a plain release may leave held are freed here.
    FreeHeldImages();
    disposeAll(mExtraGeometry);
}

bool dorv_SceneModel::SetTheme(const vexo_String& name) {
    // Init builds mThemesFile, so it must have run before a theme can be set.
    return mTheme.SetTheme(mThemesFile, name, mWorld);
}

void dorv_SceneModel::EnableIdleRenderingOptimization(bool enable) {
    mIdleRenderingOptimized = enable;
    // Without this, a scene whose frames are used up would stay undrawn after the optimisation is
    // switched off.
    NotifyGLChanges();
}

void dorv_SceneModel::RenderScene(bool render) {
    VEXO_TRACE(kLogRendering);
    const vexo_time_t start = vexo_get_uptime_ms();
    if (mFramesToRender > 0 && mPlayer != nullptr) {
        const dorv_Scene* scene = mBranch.Get(dorv_DATA_ACTIVE_SCENE_ID);
        // The scene's tick time is fixed for the frame, so animations agree with the actions; the
        // local clock serves only when there is no active scene.
        const vexo_time_t now = scene != nullptr ? scene->GetCurrentTickTime() : start;
        mPlayer->Tick(now, 0);
        // Only a drawn frame uses one up: a tick that is not to draw shows nothing of the change.
        if (render) {
            DrawFrame(now);
            // With the optimisation on and 2 frames left, two drawing ticks bring the count to 0
            // and the third neither animates nor draws. With it off, the count never falls here.
            if (mIdleRenderingOptimized) {
                --mFramesToRender;
            }
        }
    }
    const auto elapsed = static_cast<vexo_uint32>(vexo_get_uptime_ms() - start);
    dorv_DebugTrace::Instance()->TickFunction(mRenderTraceName, elapsed);
}

void dorv_SceneModel::DrawFrame(vexo_time_t now) {
    // The engine draws nothing while an error is pending, so one bad frame would be the last.
    setLastError(kErrNone);

    const auto engineTime = static_cast<int32_t>(now);
    VyrnEffectManager* effects = VyrnEffectManager::Instance();
    VyrnGraphics2D* overlays = VyrnGraphics2D::Instance();
    effects->preRender(engineTime);
    overlays->render(kFirstLayer, 0);
    mGraphics->render(mWorld);
    mTransformsStale = false;
    // Billboards come after the world and before the front layers, which therefore cover them.
    VyrnBillboardController::Instance()->render(mGraphics->getVisitor());
    overlays->render(0, kLayerLimit);
    effects->postRender(engineTime);
}

dorv_Result dorv_SceneModel::RegisterRenderCallback(const DORV_RenderCallback& callback) {
    VyrnObject3D* object = mWorld != nullptr ? mWorld->find(callback.objectId) : nullptr;
    if (object == nullptr) {
        return dorv_OBJECT_NOT_FOUND;
    }
    if (callback.kind != kRenderBeforeObject && callback.kind != kRenderAfterObject) {
        return dorv_ERROR;
    }
    // The engine keeps the address it is given, so it gets the stored record and not the caller's,
    // which may be gone by the time of drawing.
    DORV_RenderCallback* stored = mRenderCallbacks.Store(callback);
    if (stored == nullptr) {
        return dorv_CREATION_ERROR;
    }
    const auto event = callback.kind == kRenderBeforeObject ? kEventBeforeDraw : kEventAfterDraw;
    object->setEventFunctionCall(event, RenderCallback, stored);
    NotifyGLChanges();
    return dorv_OK;
}

void dorv_SceneModel::RenderCallback(VyrnObject3D* object, void* record) {
    // The cast relies on RegisterRenderCallback, which pairs this function with a stored
    // DORV_RenderCallback.
    const auto* callback = static_cast<const DORV_RenderCallback*>(record);
    callback->function(callback->userData, object, record);
}
