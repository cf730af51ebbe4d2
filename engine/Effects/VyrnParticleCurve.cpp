/*
 * Evaluates three straight segments through four keys, with an optional sine or cosine wobble on
 * top.
 */
#include "Effects/VyrnParticleCurve.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

} // namespace

float VyrnParticleCurve::getValue(float x) const {
    x = std::clamp(x, 0.0f, 1.0f);
    const float b1 = breakpoints[0];
    const float b2 = breakpoints[1];
    float value;
    // Each test also guards its division: x is at least 0, so x < b1 means that b1 is above 0.
    // With breakpoints 0.2 and 0.6, an x of 0.4 lies halfway between keys[1] and keys[2].
    if (x < b1) {
        value = keys[0] + (keys[1] - keys[0]) * x / b1;
    } else if (x < b2) {
        value = keys[1] + (keys[2] - keys[1]) * (x - b1) / (b2 - b1);
    } else if (b2 < 1) {
        value = keys[2] + (keys[3] - keys[2]) * (x - b2) / (1 - b2);
    } else {
        // A last segment of no width ends on its key.
        value = keys[3];
    }
    if (amplitude > 0) {
        const double angle = 2.0 * kPi * x * frequency;
        const double wobble = wobbleKind == 0 ? std::sin(angle) : std::cos(angle);
        value += static_cast<float>(amplitude * wobble);
    }
    return value;
}

float VyrnParticleCurve::getPeak() const {
    // An upper bound, which the curve need not reach, as the wobble may crest away from the
    // highest key.
    return *std::max_element(keys, keys + 4) + amplitude;
}
