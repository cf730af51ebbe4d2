#pragma once

#include <cstdint>

/// A value over [0, 1]: three straight segments through four keys, plus an optional wobble.
struct VyrnParticleCurve {
    float keys[4] = {};
    float breakpoints[2] = {}; ///< Where the second and the third key lie.
    float frequency = 0;
    float amplitude = 0;
    int32_t wobbleKind = 0; ///< 0 for a sine, anything else for a cosine.

    /// `x` is clamped to [0, 1].
    float getValue(float x) const;

    /// The largest key plus the amplitude.
    float getPeak() const;
};

/// The curves of an emitter. The first three run over its period, the rest over a particle's life.
enum VyrnParticleCurveIndex : uint32_t {
    kCurveEmissionRate, ///< Particles per second.
    kCurveLife,         ///< Seconds.
    kCurveSpeed,        ///< Units per second, at birth.
    kCurveSpin,         ///< Degrees per second.
    kCurveSize,
    kCurveGravity,
    kCurveFirstSideAcceleration,
    kCurveSecondSideAcceleration,
    kCurveAlpha,
    kCurveWind,
    kCurveVelocityFactor,
    kParticleCurveCount,
};
