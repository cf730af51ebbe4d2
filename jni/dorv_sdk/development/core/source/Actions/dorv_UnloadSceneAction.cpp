/*
 * Has the scene loader drop the last scene between a started and a finished event; without a
 * loader it sends neither event and still succeeds.
 */
#include "Actions/dorv_UnloadSceneAction.h"

#include "Player/dorv_ISceneLoader.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_UnloadSceneAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    return dorv_OK;
}

dorv_Result dorv_UnloadSceneAction::Start() {
    VEXO_TRACE(kTraceAction);
    if (dorv_ISceneLoader* loader = Find(dorv_DATA_SCENE_LOADER_ID)) {
        SendPreEvent(kFlowSceneUnloadStarted);
        loader->UnloadLastScene();
        SendPostEvent(kFlowSceneUnloadFinished);
    }
    return dorv_OK;
}
