#pragma once

#include "Actions/dorv_ActionContainer.h"
#include "Actions/dorv_ConcreteAction.h"

/// Runs its children one after the other. One that fails does not stop the rest, but its code is
/// passed up.
class dorv_SequentialActionContainer
    : public dorv_ConcreteAction<dorv_SequentialActionContainer, dorv_ActionContainer> {
public:
    static constexpr const char* kType = "sequenced";

    dorv_Result Deserialize(vexo_IxNode* node) override { return DeserializeChildren(node, kType); }
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    void Abort() override;
    /// Finishes only the current child: the sequence goes on with the next.
    void Finish() override;

private:
    dorv_IAction* GetCurrent() const { return GetChildren()[mCurrent]; }

    vexo_uint32 mCurrent = 0;
};
