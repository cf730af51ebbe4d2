#pragma once

#include "Actions/dorv_ConcreteAction.h"
#include "Actions/dorv_TickedContinuousAction.h"

/// Waits a number of frames, during which the scene drops its input.
class dorv_PauseAction : public dorv_ConcreteAction<dorv_PauseAction, dorv_TickedContinuousAction> {
public:
    static constexpr const char* kType = "pause";

    /// A pause of no ticks ends as it starts.
    void SetPauseTicksNum(unsigned long ticks) { mTicks = ticks; }

    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result Start() override;
    /// Ticks with the same time count as one frame.
    dorv_Result Tick(vexo_time_t now, vexo_time_t delta) override;
    void Abort() override { Unregister(); }
    void Finish() override { Unregister(); }
    bool IsFinished() const override { return !IsRegisteredForTick(); }
    void ReleaseResources() override { Unregister(); }

private:
    unsigned long mTicks = 1;
    unsigned long mTicksLeft = 0;
    vexo_time_t mLastCountedTime = 0;
};
