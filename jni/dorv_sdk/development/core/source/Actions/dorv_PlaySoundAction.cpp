#include "Actions/dorv_PlaySoundAction.h"

#include "Player/dorv_SoundManager.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_SceneFoldersData.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_PlaySoundAction::Deserialize(vexo_IxNode* node) {
    return dorv_ReadRequired(node, "name", "action", kType, mFile);
}

dorv_Result dorv_PlaySoundAction::Start() {
    VEXO_TRACE(kTraceSoundAction);
    const dorv_SceneFoldersData* folders = Find(dorv_DATA_SCENE_FOLDERS_ID);
    if (!folders || mFile.find('.') == vexo_String::kNotFound) {
        return dorv_SOUND_ERROR;
    }
    return dorv_SoundManager::Instance()->Play(folders->GetSoundPath() + mFile, kSoundSync);
}
