/*
 * Reads the wanted orientation once and compares the display's width and height at each check, so
 * the answer follows the size reported at that moment.
 */
#include "Conditions/dorv_ConditionOrientation.h"

#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Errors.h"
#include "vexo_IxNode.h"

dorv_Result dorv_ConditionOrientation::Deserialize(vexo_IxNode* node) {
    // Here a missing node is an error, whereas the clip conditions accept it.
    if (!node || !node->HasNode()) {
        return dorv_FailNodeNotFound(kType, "animation");
    }
    const vexo_String orientation = node->GetAttribute("orientation");
    if (orientation != "portrait" && orientation != "landscape") {
        return dorv_FailAttributeNotValid("orientation", kType);
    }
    // Set only after the text has matched, so a failed read keeps the previous orientation.
    mPortrait = orientation == "portrait";
    return dorv_OK;
}

bool dorv_ConditionOrientation::IsConditionValid() const {
    const unsigned long width = dorv_DisplayState::Instance()->GetDisplayWidth();
    const unsigned long height = dorv_DisplayState::Instance()->GetDisplayHeight();
    return mPortrait ? height >= width : width >= height;
}
