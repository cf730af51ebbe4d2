/*
 * Runs a scene tick by tick: each tick settles on one time, carries out a pending interruption,
 * calls the tick observers, offers queued gestures to the elements and renders. A registered
 * action holds a scene state, and the held states decide whether a tick looks at gestures. A
 * gesture goes from the controller's queue through picking to the first element with a reaction,
 * and its progress is gathered for PopProgressMatrix to hand out.
 */
#include "Actions/dorv_ContinuousAction.h"
#include "Content/dorv_ItemContainer.h"
#include "Core/VyrnMemory.h"
#include "Elements/dorv_IElement.h"
#include "Geometry/dorv_IGeometryObject.h"
#include "Player/dorv_Controller.h"
#include "Player/dorv_EventConvertor.h"
#include "Player/dorv_Log.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"

namespace {

/// A hit must be nearer than this to count.
constexpr float kFarthestHit = 10000.0f;

void logFailedReaction(const char* eventName) {
    DORV_LOG_LAST_ERROR(kSceneLogTag, kLogScene);
    VEXO_LOG_ERROR(kSceneLogTag, kLogScene, "Reaction to event <%s> failed.", eventName);
}

} // namespace

void dorv_Scene::Tick(bool render) {
    if (!mInitialized) {
        return;
    }
    const MemoryUnitScope unit(mMemoryUnit);
    if (!mGLContext.IsGLContextAvailable()) {
        mModel->RefreshGLContext();
        if (mItems != nullptr) {
            mItems->RefreshTexturesCache();
        }
        mGLContext.SetGLContextAvailability(true);
    }
    DefineTickTime();
    if (mInterruptOnTick) {
        InterruptActions();
        mInterruptOnTick = false;
    }
    mTickDispatcher.Tick(mTickTime, mTickDelta);
    // Asked after the observers have run, so an action that unregistered during their pass has
    // already released its state and no longer holds input back.
    if (mStateManager.AcceptsInput()) {
        TickHandleGesture();
    }
    mModel->RenderScene(render);
    mRunningActions.EraseMarked();
    mTickTimeFixed = false;
}

void dorv_Scene::DefineTickTime() {
    if (!mTickTimeFixed) {
        RenewTickTime();
    }
}

void dorv_Scene::RenewTickTime() {
    const vexo_time_t now = vexo_get_uptime_ms();
    // The first tick has no earlier time to subtract and leaves the delta as it was. Ticks at 5000
    // and 5016 give a delta of 16.
    if (mTickTime != 0) {
        mTickDelta = now - mTickTime;
    }
    mTickTime = now;
    mTickTimeFixed = true;
}

void dorv_Scene::TickHandleGesture() {
    while (mController != nullptr && !mController->IsQueueEmpty()) {
        mCurrentEvent = mController->PopEvent();
        if (!IsContentChangeable(mCurrentEvent.GetProgress())) {
            continue;
        }
        const ElementsList* list = mElements.lookup(GetCurrentEvent().gesture);
        mLastPressedMeshId = 0;
        if (list != nullptr) {
            PickNearest(list->geometry);
            // A taken event ends the input of this tick, and the rest of the queue waits for a
            // later one. An event that nobody takes is dropped and the next is tried at once.
            if (OfferEvent(*list)) {
                return;
            }
        }
    }
}

void dorv_Scene::PickNearest(const dorv_GeometryTable& geometry) {
    const dorv_Event& event = GetCurrentEvent();
    float nearest = kFarthestHit;
    for (const auto& [id, object] : geometry) {
        dorv_PickResult hit;
        // Hits at distances 50, 20 and 30 leave the second as the result. At equal distances the
        // one found first stays.
        if (object->Pick(event.x, event.y, &hit) && hit.distance < nearest) {
            nearest = hit.distance;
            mLastPressedMeshId = static_cast<int>(object->GetId());
            mLastPressedPoint = {hit.u, hit.v};
        }
    }
    if (nearest < kFarthestHit) {
        mBranch.Register(dorv_DATA_LAST_INTERSECTED_GEOMETRY_ID, &mLastPressedMeshId, kScopeScene);
    }
}

bool dorv_Scene::OfferEvent(const ElementsList& list) {
    for (dorv_IElement* element : list.elements) {
        if (!element->HasReaction(static_cast<unsigned long>(mLastPressedMeshId))) {
            continue;
        }
        PushProgressMatrix(mCurrentEvent.GetProgress());
        // A failed reaction is logged but still uses the event up, so no second element gets it.
        if (dorv_Failed(element->React())) {
            const int gesture = GetCurrentEvent().gesture;
            logFailedReaction(dorv_EventConvertor::Instance()->Gesture2String(gesture).c_str());
        }
        return true;
    }
    return false;
}

// After a miss the id is 0, while the point is still that of the last hit.
int dorv_Scene::GetLastPressedPoint(float* u, float* v) const {
    if (u != nullptr) {
        *u = mLastPressedPoint.x;
    }
    if (v != nullptr) {
        *v = mLastPressedPoint.y;
    }
    return mLastPressedMeshId;
}

void dorv_Scene::React(EEvent event) {
    dorv_IAction* action =
        event >= ONLOAD && event < kUnknownEvent ? mEventActions[event] : nullptr;
    const MemoryUnitScope unit(mMemoryUnit);
    // An action whose DryRun gives false is passed over without a log entry.
    if (action != nullptr && action->DryRun() && dorv_Failed(action->Start())) {
        logFailedReaction(Event2String(event));
    }
}

void dorv_Scene::RegisterAction(dorv_ContinuousAction* action) {
    if (action != nullptr) {
        mRunningActions.Add(action);
        mStateManager.SetState(action->GetSceneState());
    }
}

void dorv_Scene::UnregisterAction(dorv_ContinuousAction* action) {
    // The result of Mark ties each release to an entry that was really there. The action must
    // still report the state it was registered with, or a different state loses a holder.
    if (mRunningActions.Mark(action)) {
        mStateManager.ReleaseState(action->GetSceneState());
    }
}

void dorv_Scene::UnregisterAllActions() {
    mRunningActions.Clear();
    mStateManager.ZeroState();
}

void dorv_Scene::InterruptActions() {
    // What an interruption starts was not running when the input came, and is left alone.
    const vexo_uint32 count = mRunningActions.size();
    for (vexo_uint32 i = 0; i < count; ++i) {
        dorv_ContinuousAction* action = mRunningActions[i];
        if (action != nullptr && action->IsInterruptable()) {
            action->Interrupt();
        }
    }
}

void dorv_Scene::PushProgressMatrix(const dorv_ProgressMatrix& matrix) {
    mProgress[mCurrentProgress] += matrix;
    mProgressAvailable = true;
}

const dorv_ProgressMatrix& dorv_Scene::PopProgressMatrix() {
    const dorv_ProgressMatrix& gathered = mProgress[mCurrentProgress];
    // Two matrices take turns: new progress goes into the freshly cleared one, while the caller
    // reads the gathered one. The returned reference therefore holds its values only until the
    // next call, which clears that matrix for reuse.
    mCurrentProgress = 1 - mCurrentProgress;
    mProgress[mCurrentProgress].ZeroMatrix();
    mProgressAvailable = false;
    return gathered;
}

bool dorv_Scene::IsContentChangeable(const dorv_ProgressMatrix& steps) const {
    return mItems == nullptr || mItems->IsContentChangeable(steps);
}
