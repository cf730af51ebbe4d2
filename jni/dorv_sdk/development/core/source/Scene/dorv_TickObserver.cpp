/*
 * Ties an observer to the dispatcher of its scene, and unties it on destruction.
 */
#include "Scene/dorv_TickObserver.h"

#include <utility>

#include "Scene/dorv_Scene.h"

dorv_TickObserver::~dorv_TickObserver() {
    UnregisterForTick();
}

void dorv_TickObserver::InitTickObserver() {
    mTickBranch.Open();
}

void dorv_TickObserver::RegisterForTick() {
    if (IsRegisteredForTick()) {
        return;
    }
    if (dorv_Scene* scene = mTickBranch.Get(dorv_DATA_ACTIVE_SCENE_ID)) {
        mDispatcher = scene->GetTickDispatcher();
        mDispatcher->Register(this);
    }
}

void dorv_TickObserver::UnregisterForTick() {
    if (IsRegisteredForTick()) {
        // The pointer is cleared before the call, so the observer already counts as unregistered
        // while Unregister runs.
        std::exchange(mDispatcher, nullptr)->Unregister(this);
    }
}
