#pragma once

#include <cstdint>

#include "Effects/Vec3.h"

class VyrnParticleEmitter;

/// One record of the particle server's pool. Times are seconds on the server's clock.
struct VyrnParticle {
    enum class State : int32_t { kUnborn, kAlive, kDead };

    void initialize(const Vec3& startPosition, const Vec3& startVelocity, const Vec3& first,
                    const Vec3& second, float birthTime, float lifeTime, float startRotation);

    /// Advances by `dt`. The tick in which a particle is born does not move it.
    void trigger(const VyrnParticleEmitter* emitter, float now, float dt, const Vec3& gravity);

    /// The share of its life that has passed; all of it for a particle without a life.
    float getLifeFraction(float now) const { return life > 0 ? (now - birth) / life : 1; }

    Vec3 velocity;
    Vec3 position;
    Vec3 firstAxis; ///< The two axes across the direction of emission.
    Vec3 secondAxis;
    State state = State::kUnborn;
    float birth = 0;
    float life = 0;
    float rotation = 0; ///< Degrees.
};
