#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_InstantAction.h"

/// Plays a file of the host's sound folder.
class dorv_PlaySoundAction : public dorv_ConcreteAction<dorv_PlaySoundAction, dorv_InstantAction> {
public:
    static constexpr const char* kType = "play_sound";

    dorv_Result Deserialize(vexo_IxNode* node) override;
    /// dorv_SOUND_ERROR for a name without an extension; otherwise the platform's own result.
    dorv_Result Start() override;

private:
    vexo_String mFile;
};
