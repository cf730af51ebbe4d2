/*
 * Reads the clip name and looks up the clip's state through the active scene's animation player.
 * The lookup is repeated on each call, and a missing scene or player gives null, which callers
 * must handle.
 */
#include "Conditions/dorv_ClipCondition.h"

#include "Actions/dorv_AnimationPlayer.h"
#include "Player/dorv_Xml.h"
#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"

dorv_Result dorv_ClipCondition::DeserializeClipName(const vexo_IxNode* node, const char* nodeName,
                                                    const char* typeName) {
    return dorv_ReadRequired(node, "animation", nodeName, typeName, mClipFileName);
}

const dorv_AnimationState* dorv_ClipCondition::GetState() const {
    const dorv_Scene* scene = mBranch.Get(dorv_DATA_ACTIVE_SCENE_ID);
    const dorv_AnimationPlayer* player = scene ? scene->GetSceneModel()->GetPlayer() : nullptr;
    return player ? player->GetState(mClipFileName) : nullptr;
}
