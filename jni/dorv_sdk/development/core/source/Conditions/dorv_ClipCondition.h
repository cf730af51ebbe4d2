#pragma once

#include "Conditions/dorv_ICondition.h"
#include "Player/dorv_Branch.h"
#include "vexo_String.h"

class dorv_AnimationState;

/// A condition on one clip of the scene. It never loads the clip.
class dorv_ClipCondition : public dorv_ICondition {
public:
    void Init() override { mBranch.Open(); }

protected:
    /// Reads "animation". The two names go into the error text.
    dorv_Result DeserializeClipName(const vexo_IxNode* node, const char* nodeName,
                                    const char* typeName);
    /// Null for a clip that no action has loaded.
    const dorv_AnimationState* GetState() const;

private:
    dorv_Branch mBranch;
    vexo_String mClipFileName;
};
