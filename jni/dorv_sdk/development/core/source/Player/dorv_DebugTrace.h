#pragma once

#include "Player/dorv_Singleton.h"
#include "vexo_OldHash.h"
#include "vexo_String.h"

/// Reports the frame rate, the time spent in named stretches of code and the memory in use to the
/// log, at the performance level.
class dorv_DebugTrace : public dorv_Singleton<dorv_DebugTrace> {
public:
    /// Takes the time and the free memory from which the reports count.
    void Init();
    /// Once a frame.
    void Tick();
    /// Counts one call towards the next frame-rate report. Allocates only for a new name.
    void TickFunction(const vexo_String& name, vexo_uint32 milliseconds);

    void SetFPSLogTimer(vexo_uint32 seconds) { mFrameRateTimer.SetPeriod(seconds); }
    void SetAvailMemoryLogTimer(vexo_uint32 seconds) { mMemoryTimer.SetPeriod(seconds); }

private:
    class Timer {
    public:
        explicit Timer(vexo_uint32 seconds) : mSeconds(seconds) {}

        vexo_uint32 GetPeriod() const { return mSeconds; }
        void SetPeriod(vexo_uint32 seconds) { mSeconds = seconds; }
        /// True when a period has ended. A long stall counts as one.
        bool Advance(vexo_time_t milliseconds);

    private:
        vexo_uint32 mSeconds;
        vexo_time_t mGathered = 0;
    };

    struct FunctionData {
        vexo_uint32 totalMs = 0;
        vexo_uint32 calls = 0;
    };

    void ReportFrameRate();
    void ReportMemory() const;

    Timer mFrameRateTimer{10};
    Timer mMemoryTimer{20};
    vexo_uint32 mFrames = 0;
    vexo_time_t mLastTickTime = 0;
    vexo_int32 mInitialFreeMemory = 0;
    vexo_OldHash<vexo_String, FunctionData> mFunctions;
};
