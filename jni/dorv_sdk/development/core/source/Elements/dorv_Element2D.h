#pragma once

#include "Elements/dorv_BaseElement.h"
#include "Player/dorv_Branch.h"

/// Reacts to a hit within a rectangle of one mesh's texture, given in texels and edges included.
class dorv_Element2D : public dorv_BaseElement {
public:
    static constexpr const char* kType = "2d";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    void Init() override;
    dorv_Result React() override;
    bool HasReaction(unsigned long geometryId) const override;
    bool GetInteractableGeometryIds(
        vexo_OldHash<long, dorv_IGeometryObject*>& table) const override;

protected:
    vexo_String Describe() const override { return kType; }

private:
    long mMeshId = 0;
    vexo_Rect mRect;
    dorv_Branch mBranch;
};
