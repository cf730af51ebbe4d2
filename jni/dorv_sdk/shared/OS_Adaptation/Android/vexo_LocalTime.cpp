/*
 * Adds the local zone's offset, daylight saving included, to universal time; a failed conversion
 * leaves it unshifted.
 */
#include <ctime>

#include "vexo_OS.h"

vexo_time_t vexo_get_localtime_sec() {
    const vexo_time_t universal = vexo_get_gmtime_sec();
    const auto now = static_cast<time_t>(universal);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return universal;
    }
    return universal + static_cast<vexo_time_t>(local.tm_gmtoff);
}
