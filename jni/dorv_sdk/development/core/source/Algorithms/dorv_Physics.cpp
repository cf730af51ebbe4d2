/*
 * Solves uniformly accelerated motion for the acceleration that fits a distance and a time, and
 * for the time at which a distance is first reached.
 */
#include "Algorithms/dorv_Physics.h"

#include <algorithm>

#include "vexo_OS.h"

namespace {

constexpr double kNever = -1.0;

} // namespace

double dorv_Physics::GetAcceleration(double distance, double time, double velocity) {
    if (time == 0) {
        return 0;
    }
    const double coasting = velocity * time;
    const bool overshoots =
        velocity > 0 ? distance >= 0 && coasting > distance : distance <= 0 && coasting < distance;
    // With distance 20, time 4 and velocity 10, coasting would cover 40, so the result is -2.5 and
    // the velocity is 0 at time 4.
    return overshoots ? -velocity / time : 2 * (distance - coasting) / time / time;
}

double dorv_Physics::GetTime(double distance, double velocity, double acceleration) {
    if (acceleration == 0) {
        return velocity == 0 ? kNever : distance / velocity;
    }
    const double discriminant = velocity * velocity + 2 * acceleration * distance;
    if (discriminant < 0) {
        return kNever;
    }
    const double root = vexo_sqrtf(static_cast<float>(discriminant));
    const double first = (root - velocity) / acceleration;
    const double second = (-velocity - root) / acceleration;
    if (first < 0) {
        return second;
    }
    // Of two roots ahead, the smaller is the first arrival: distance 16, velocity 10 and
    // acceleration -2 give 2 and 8.
    return second < 0 ? first : std::min(first, second);
}
