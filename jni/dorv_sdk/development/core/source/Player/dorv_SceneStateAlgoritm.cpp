#include "Player/dorv_SceneStateAlgoritm.h"

#include "Player/dorv_EventLog.h"
#include "Player/dorv_EventQueue.h"
#include "Player/dorv_Log.h"
#include "Scene/dorv_Scene.h"

void dorv_SceneStateAlgoritm::Init(dorv_EventQueue* queue) {
    mQueue = queue;
    mBranch.Open();
}

bool dorv_SceneStateAlgoritm::Run() {
    dorv_Scene* scene = mBranch.Get(dorv_DATA_ACTIVE_SCENE_ID);
    if (scene == nullptr || scene->GetStateManager()->AcceptsInput()) {
        return false;
    }
    if (scene->GetStateManager()->GetState() == dorv_SceneStateManager::kInterruptible) {
        VEXO_LOG_INFO(kControllerLogTag, kLogController, "Interrupt actions");
        scene->InterruptActionsOnTick();
    }
    dorv_EventQueue::Iterator newest = mQueue->end();
    DORV_LOG_EVENT_BRIEFLY("Erase event %s pos(%d,%d) delta(%d,%d)", newest->GetEvent());
    mQueue->erase(newest);
    return true;
}
