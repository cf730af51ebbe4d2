/*
 * Answers the platform's two time calls from counters that move only through `SteppedClock`.
 */
#include "support/SteppedClock.h"

#include "vexo_OS.h"

namespace {

constexpr vexo_time_t kMillisecondsPerSecond = 1000;

vexo_time_t uptimeMs = SteppedClock::kStartUptimeMs;
// Held in milliseconds so that short steps add up: fifty of 20 ms move the calendar by one second.
vexo_time_t calendarMs = SteppedClock::kStartCalendarSeconds * kMillisecondsPerSecond;

} // namespace

void SteppedClock::reset() {
    setUptime(kStartUptimeMs);
    setCalendarTime(kStartCalendarSeconds);
}

void SteppedClock::advance(vexo_time_t milliseconds) {
    uptimeMs += milliseconds;
    calendarMs += milliseconds;
}

void SteppedClock::setUptime(vexo_time_t milliseconds) {
    // The calendar stays where it is, so a test can shift either time alone.
    uptimeMs = milliseconds;
}

void SteppedClock::setCalendarTime(vexo_time_t seconds) {
    calendarMs = seconds * kMillisecondsPerSecond;
}

vexo_time_t vexo_get_uptime_ms() {
    return uptimeMs;
}

vexo_time_t vexo_get_gmtime_sec() {
    return calendarMs / kMillisecondsPerSecond;
}
