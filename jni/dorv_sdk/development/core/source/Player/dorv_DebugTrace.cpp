/*
 * Gathers frame and call figures and logs them at intervals. Init sets the baselines and must come
 * before the first Tick, whose elapsed time would otherwise count from 0. Tick feeds the same
 * elapsed time to two independent timers, one for the frame rate and named functions, one for
 * memory.
 */
#include "Player/dorv_DebugTrace.h"

#include "Core/VyrnNumeric.h"
#include "Player/dorv_Log.h"

#define LOG_REPORT(...) VEXO_LOG("DBGTRACE", vexo_Logger::kPerformance, kLogEverything, __VA_ARGS__)

namespace {

constexpr vexo_time_t kMsPerSecond = 1000;
constexpr vexo_int32 kUnknownMemory = -1;

// Adds a half to round to the nearest: 305 frames in 10 seconds give 31. A count of 0 gives 0, as
// for a function not called during the period.
int roundedAverage(vexo_uint32 total, vexo_uint32 count) {
    return count != 0 ? saturate(static_cast<float>(total) / static_cast<float>(count) + 0.5f) : 0;
}

} // namespace

bool dorv_DebugTrace::Timer::Advance(vexo_time_t milliseconds) {
    const vexo_time_t period = mSeconds * kMsPerSecond;
    mGathered += milliseconds;
    if (mGathered < period) {
        return false;
    }
    // The excess carries over so that reports do not drift: with a 10-second period, 9990 + 20 ms
    // leaves 10. After a stall, 9990 + 25000 leaves 24990, more than a period, which is dropped to
    // avoid a burst of reports.
    mGathered -= period;
    if (mGathered > period) {
        mGathered = 0;
    }
    return true;
}

void dorv_DebugTrace::Init() {
    mLastTickTime = vexo_get_uptime_ms();
    mInitialFreeMemory = vexo_get_mem_avail();
}

void dorv_DebugTrace::Tick() {
    const vexo_time_t now = vexo_get_uptime_ms();
    const vexo_time_t elapsed = now - mLastTickTime;
    mLastTickTime = now;

    ++mFrames;
    if (mFrameRateTimer.Advance(elapsed)) {
        ReportFrameRate();
    }
    if (mMemoryTimer.Advance(elapsed)) {
        ReportMemory();
    }
}

void dorv_DebugTrace::TickFunction(const vexo_String& name, vexo_uint32 milliseconds) {
    FunctionData& function = mFunctions[name];
    function.totalMs += milliseconds;
    ++function.calls;
}

void dorv_DebugTrace::ReportFrameRate() {
    const vexo_uint32 seconds = mFrameRateTimer.GetPeriod();
    LOG_REPORT("FPS: %d Per %d seconds (%d Frames Per Second)", mFrames, seconds,
               roundedAverage(mFrames, seconds));
    mFrames = 0;
    for (auto& [name, function] : mFunctions) {
        LOG_REPORT("%s: %d ms Per %d calls (%d ms average)", name.c_str(), function.totalMs,
                   function.calls, roundedAverage(function.totalMs, function.calls));
        function = {};
    }
}

void dorv_DebugTrace::ReportMemory() const {
    const vexo_int32 available = vexo_get_mem_avail();
    const vexo_int32 used = vexo_get_process_used_memory();
    // Without a process figure, the fall in free memory since Init stands in: 500 then and 420 now
    // give 80.
    LOG_REPORT("Memory consumption: %d, System Available Memory: %d",
               used != kUnknownMemory ? used : mInitialFreeMemory - available, available);
}
