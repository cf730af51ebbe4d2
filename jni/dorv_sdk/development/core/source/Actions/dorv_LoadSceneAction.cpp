/*
 * Asks the scene loader for another scene and stays registered for ticks until its own scene ticks
 * again, which sends the finished event.
 */
#include "Actions/dorv_LoadSceneAction.h"

#include "Player/dorv_ISceneLoader.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_SceneFoldersData.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_LoadSceneAction::Deserialize(vexo_IxNode* node) {
    DeserializeEventFlags(node);
    return dorv_ReadRequired(node, "name", "action", kType, mSceneFile);
}

dorv_Result dorv_LoadSceneAction::Start() {
    VEXO_TRACE(kTraceAction);
    dorv_ISceneLoader* loader = Find(dorv_DATA_SCENE_LOADER_ID);
    const dorv_SceneFoldersData* folders = Find(dorv_DATA_SCENE_FOLDERS_ID);
    if (!loader || !folders) {
        // Without a loader or folders the start succeeds, but sends no event and leaves nothing to
        // wait for.
        return dorv_OK;
    }
    dorv_SceneEventData record{mSceneFile.c_str()};
    SendPreEvent(kFlowSceneLoadStarted, &record);
    // Done before the load, so whatever the loader sets off finds this run already open.
    RegisterForTick();
    return loader->LoadScene(dorv_ResolvePath(folders->GetXMLFolder(), mSceneFile),
                             folders->GetContent3dPath(), folders->GetSoundPath());
}

dorv_Result dorv_LoadSceneAction::Tick(vexo_time_t, vexo_time_t) {
    UpdateGLChangesObserver();
    UnregisterForTick();
    dorv_SceneEventData record{mSceneFile.c_str()};
    SendPostEvent(kFlowSceneLoadFinished, &record);
    return dorv_OK;
}

void dorv_LoadSceneAction::Finish() {
    if (!IsFinished()) {
        // An early end takes the path of a tick, so the finished event is sent then too.
        Tick(0, 0);
    }
}
