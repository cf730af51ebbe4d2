#pragma once

#include "Effects/VyrnParticleCurve.h"

/// What an emitter is configured from. The switches are on when above 0.
struct EmitterParams {
    struct Curve {
        float keys[4];
        float breakpoints[2];
        float frequency;
        float amplitude;
        float wobbleKind;
    };

    float duration;    ///< Of one emission period, in seconds.
    float loop;        ///< Switch: start a new period when one ends.
    float maxDistance; ///< A camera this far away stops the emission.
    float spread;      ///< Degrees.
    Curve curves[kParticleCurveCount];
    float delayRange;    ///< Seconds by which a birth may be late.
    float rotationRange; ///< Degrees.
    float oldestFirst;   ///< Switch: the order of drawing.
    float scale;         ///< Of sizes and of gravity.
    float localSpace;    ///< Switch: particles move with the emitter.
    uint32_t colors[4];  ///< The keys of the colour envelope, as 0x00BBGGRR.
    float colorKnots[2];
    float windDirection[3];
    float windStrength;
    float rotation[3]; ///< Degrees about x, y and z.
    float translation[3];
};
