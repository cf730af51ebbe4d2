#pragma once

#include "Actions/dorv_ActionContainer.h"
#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_Transient.h"

/// Runs its children together, until the last of them ends.
class dorv_ParallelActionContainer
    : public dorv_ConcreteAction<dorv_ParallelActionContainer, dorv_ActionContainer> {
public:
    static constexpr const char* kType = "parallel";

    /// Makes the end of one child finish the others.
    void SetFinishWithFirst(bool finishWithFirst) { mFinishWithFirst = finishWithFirst; }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    /// Aborts every child, running or not.
    void Abort() override;
    /// A child that does not end at once is finished again at every tick until it does.
    void Finish() override;

private:
    struct Run {
        Actions running;
        bool finishing = false;
    };

    void ReviewRunningChildren();
    void EndWhenDue();

    bool mFinishWithFirst = false;
    dorv_Transient<Run> mRun;
};
