/*
 * For t from 0 up, finds the segment that holds t and blends its two keys linearly; a segment of
 * zero length is skipped, never divided by.
 */
#include "Effects/VyrnVec3EnvelopeCurve.h"

Vec3 VyrnVec3EnvelopeCurve::getValue(float t) const {
    const float t1 = knots[0];
    const float t2 = knots[1];
    if (t < t1) {
        return keys[0] + (keys[1] - keys[0]) * (t / t1);
    }
    if (t < t2) {
        return keys[1] + (keys[2] - keys[1]) * ((t - t1) / (t2 - t1));
    }
    if (t2 >= 1) {
        return keys[3];
    }
    return keys[2] + (keys[3] - keys[2]) * ((t - t2) / (1 - t2));
}
