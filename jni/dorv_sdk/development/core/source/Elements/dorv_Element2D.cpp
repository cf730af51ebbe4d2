#include "Elements/dorv_Element2D.h"

#include "Scene/dorv_Scene.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_IxNode.h"
#include "vexo_StackTrace.h"

dorv_Result dorv_Element2D::Deserialize(vexo_IxNode* node) {
    if (!node || !node->HasNode()) {
        return dorv_OK;
    }
    mMeshId = node->GetIntAttribute("mesh_id");
    mRect = {node->GetIntAttribute("x"), node->GetIntAttribute("y"), node->GetIntAttribute("width"),
             node->GetIntAttribute("height")};
    const dorv_Result result = DeserializeConditions(node);
    if (dorv_Failed(result)) {
        FailNoAction();
        return result;
    }
    return DeserializeAction(node);
}

void dorv_Element2D::Init() {
    mBranch.Open();
    dorv_BaseElement::Init();
}

dorv_Result dorv_Element2D::React() {
    VEXO_TRACE(kTrace2D);
    return StartAction();
}

bool dorv_Element2D::HasReaction(unsigned long geometryId) const {
    const dorv_Scene* scene = mBranch.Get(dorv_DATA_ACTIVE_SCENE_ID);
    float u = 0;
    float v = 0;
    return scene && geometryId == static_cast<unsigned long>(mMeshId) &&
           scene->GetLastPressedPoint(&u, &v) == mMeshId &&
           scene->GetSceneModel()->IsRectOnTextureHit(geometryId, u, v, mRect) && IsReady();
}

bool dorv_Element2D::GetInteractableGeometryIds(
    vexo_OldHash<long, dorv_IGeometryObject*>& table) const {
    table[mMeshId] = nullptr;
    return true;
}
