/*
 * Checks, without drawing anything, how the particle server behaves when its particles are not
 * turned on, and what an emitter made outside the server leaves behind.
 */
#include <gtest/gtest.h>

#include "Effects/EmitterParams.h"
#include "Effects/VyrnParticleEmitter.h"
#include "Effects/VyrnParticleServer.h"
#include "support/EngineTest.h"
#include "support/SteppedClock.h"

namespace {

class ParticleServerTest : public EngineTest {};

TEST_F(ParticleServerTest, WithoutTheOptionEmittersTickButFindNoParticle) {
    SteppedClock::reset();
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    EmitterParams params = {};
    params.duration = 10;
    params.loop = 1;
    params.maxDistance = 100;
    for (EmitterParams::Curve& curve : params.curves) {
        // At a rate of 50 emission is due within a step of 0.1 s, so the count of zero below does
        // not come from the parameters.
        curve.keys[0] = curve.keys[1] = curve.keys[2] = curve.keys[3] = 50;
        curve.breakpoints[0] = 0.25f;
        curve.breakpoints[1] = 0.75f;
    }
    VyrnParticleEmitter* emitter = server->createEmitter(&params, true, false);
    ASSERT_NE(emitter, nullptr);
    for (int i = 0; i < 5; ++i) {
        server->onTick(0);
        SteppedClock::advance(100);
    }
    EXPECT_EQ(server->getEmitters().size(), 1u);
    EXPECT_EQ(emitter->getParticleCount(), 0u);
    EXPECT_EQ(server->getNumParticles(), 0u);
    EXPECT_EQ(server->getProgram(), nullptr);
    // Time runs from the first tick: five ticks at 0 to 400 ms give 0.4, and the advance after the
    // last one is not seen.
    EXPECT_NEAR(server->getTime(), 0.4, 1e-9);
}

TEST_F(ParticleServerTest, AnEmitterMadeByHandIsNotListedAndLeavesNothingBehind) {
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    const int32_t before = VyrnParticleEmitter::TotalEmitters;
    // The temporary emitter is destroyed at the end of this statement, so only the duplicate is
    // counted below; the test has to delete it.
    auto* duplicate = static_cast<VyrnParticleEmitter*>(VyrnParticleEmitter().createDuplicate());
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(VyrnParticleEmitter::TotalEmitters, before + 1);
    EXPECT_NE(VyrnParticleEmitter::getBatch(), nullptr);
    EXPECT_TRUE(server->getEmitters().empty());
    EXPECT_EQ(duplicate->getType(), Object3DType::kParticleEmitter);
    EXPECT_STREQ(duplicate->getTypeName(), "PARTICLE_EMITTER");
    delete duplicate;
    EXPECT_EQ(VyrnParticleEmitter::TotalEmitters, before);
    // The emitters share the batch, and it goes with the last of them.
    EXPECT_EQ(VyrnParticleEmitter::getBatch(), nullptr);
}

} // namespace
