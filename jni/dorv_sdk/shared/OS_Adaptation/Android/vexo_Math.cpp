/*
 * Forwards to the C library; sine, cosine and power are worked out in double and rounded to float
 * once, at the end.
 */
#include <cmath>
#include <cstdlib>

#include "vexo_OS.h"

long vexo_rand() {
    return lrand48();
}

float vexo_sin(float angle) {
    return static_cast<float>(std::sin(double{angle}));
}

float vexo_cos(float angle) {
    return static_cast<float>(std::cos(double{angle}));
}

float vexo_powf(float base, float exponent) {
    return static_cast<float>(std::pow(double{base}, double{exponent}));
}

float vexo_sqrtf(float value) {
    return std::sqrt(value);
}
