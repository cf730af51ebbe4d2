#pragma once

#include "vexo_Types.h"

/// The clock of every test program: it stands still until it is told to move.
class SteppedClock {
public:
    static constexpr vexo_time_t kStartUptimeMs = 1000000;
    /// Noon, universal time, on 20 March 2020.
    static constexpr vexo_time_t kStartCalendarSeconds = 1584705600;

    SteppedClock() = delete;

    static void reset();
    /// Moves the uptime and the calendar time together.
    static void advance(vexo_time_t milliseconds);
    static void setUptime(vexo_time_t milliseconds);
    static void setCalendarTime(vexo_time_t seconds);
};
