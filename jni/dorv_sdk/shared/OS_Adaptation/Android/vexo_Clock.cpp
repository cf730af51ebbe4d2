// Nothing else may be defined here: a program that links a clock of its own leaves this file out.

#include <ctime>

#include "vexo_OS.h"

vexo_time_t vexo_get_uptime_ms() {
    constexpr vexo_time_t kMillisecondsPerSecond = 1000;
    constexpr vexo_time_t kNanosecondsPerMillisecond = 1000000;

    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<vexo_time_t>(now.tv_sec) * kMillisecondsPerSecond +
           static_cast<vexo_time_t>(now.tv_nsec) / kNanosecondsPerMillisecond;
}

vexo_time_t vexo_get_gmtime_sec() {
    return static_cast<vexo_time_t>(std::time(nullptr));
}
