/*
 * Takes one particle from unborn through alive to dead. initialize makes a record unborn again,
 * and each trigger then advances it by the emitter's curves, read at the share of life that has
 * passed.
 */
#include "Effects/VyrnParticle.h"

#include "Effects/VyrnParticleEmitter.h"

void VyrnParticle::initialize(const Vec3& startPosition, const Vec3& startVelocity,
                              const Vec3& first, const Vec3& second, float birthTime,
                              float lifeTime, float startRotation) {
    position = startPosition;
    velocity = startVelocity;
    firstAxis = first;
    secondAxis = second;
    birth = birthTime;
    life = lifeTime;
    rotation = startRotation;
    state = State::kUnborn;
}

void VyrnParticle::trigger(const VyrnParticleEmitter* emitter, float now, float dt,
                           const Vec3& gravity) {
    const float age = now - birth;
    switch (state) {
        case State::kUnborn:
            // The birth time may lie ahead of the clock, so a particle can wait here for several
            // ticks.
            if (age >= 0) {
                state = State::kAlive;
            }
            return;
        case State::kAlive: break;
        case State::kDead: return;
    }
    const float fraction = getLifeFraction(now);
    // With a birth at 2 and a life of 4, a clock of 5 gives 0.75, and 6 ends the particle.
    if (fraction >= 1) {
        state = State::kDead;
        return;
    }
    const auto curve = [&](VyrnParticleCurveIndex index) {
        return emitter->getCurve(index).getValue(fraction);
    };
    rotation += curve(kCurveSpin) * dt;
    velocity += gravity * (curve(kCurveGravity) * dt);
    velocity += firstAxis * (curve(kCurveFirstSideAcceleration) * dt);
    velocity += secondAxis * (curve(kCurveSecondSideAcceleration) * dt);
    // Wind shifts the position without entering velocity, so it does not build up from tick to
    // tick.
    const Vec3 wind = emitter->getWind() * curve(kCurveWind);
    position += (wind + velocity * curve(kCurveVelocityFactor)) * dt;
}
