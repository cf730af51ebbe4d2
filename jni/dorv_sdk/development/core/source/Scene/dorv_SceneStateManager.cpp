/*
 * Counts holders per scene state, so a state lasts until each SetState is matched by a
 * ReleaseState; GetState picks among the held ones.
 */
#include "Scene/dorv_SceneStateManager.h"

namespace {

bool isKnown(dorv_SceneStateManager::ESceneState state) {
    return state >= dorv_SceneStateManager::kIdle && state <= dorv_SceneStateManager::kBlocking;
}

} // namespace

void dorv_SceneStateManager::SetState(ESceneState state) {
    if (isKnown(state)) {
        ++mHolders[state];
    }
}

void dorv_SceneStateManager::ReleaseState(ESceneState state) {
    if (isKnown(state) && mHolders[state] > 0) {
        --mHolders[state];
    }
}

dorv_SceneStateManager::ESceneState dorv_SceneStateManager::GetState() const {
    // The order is the precedence: with kResponsive held twice and kBlocking once, kBlocking is
    // reported.
    for (const ESceneState state : {kInterruptible, kBlocking, kResponsive}) {
        if (mHolders[state] > 0) {
            return state;
        }
    }
    return kIdle;
}
