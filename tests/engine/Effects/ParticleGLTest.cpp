/*
 * Steps a particle server through time on a clock that the tests move themselves, and compares its
 * emitters with values worked out by hand. Parameters come from fountain, emitters are made
 * through the server, and the server's ticks then take a particle from unborn to alive, to dead
 * and back to the pool that the emitters share. The first tick of an emitter only starts its
 * period, so a test that counts particles has to allow for one tick that emits none. The last test
 * puts its own function into the GL table to see how the particles are split into draw calls.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Appearance/VyrnCompositingMode.h"
#include "Effects/EmitterParams.h"
#include "Effects/VyrnParticle.h"
#include "Effects/VyrnParticleEmitter.h"
#include "Effects/VyrnParticleServer.h"
#include "FrameGL.h"
#include "GL/VYRN_gl_implementation.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/Shapes.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Scene/VyrnCamera.h"
#include "support/ImageFiles.h"
#include "support/SteppedClock.h"

namespace {

// An eighth of a second is exact in binary floating point, so sums of ticks carry no rounding
// error and can be compared with values such as 1.125.
constexpr int kTickMs = 125;

// Gives a curve the same value over its whole length: with all keys equal, it does not matter
// where the breakpoints fall. The empty initializer leaves the amplitude at zero, so nothing
// wobbles about that value.
EmitterParams::Curve constantCurve(float value) {
    EmitterParams::Curve curve = {};
    for (float& key : curve.keys) {
        key = value;
    }
    curve.breakpoints[0] = 0.25f;
    curve.breakpoints[1] = 0.75f;
    return curve;
}

/// Particles that rise at 2 units a second, fall back under gravity and live a second.
EmitterParams fountain(float rate, float duration) {
    EmitterParams params = {};
    params.duration = duration;
    params.loop = 0;
    params.maxDistance = 1000;
    // Curves that are not named below stay at zero, so a test sees only the effects that are set
    // here.
    for (EmitterParams::Curve& curve : params.curves) {
        curve = constantCurve(0);
    }
    params.curves[kCurveEmissionRate] = constantCurve(rate);
    params.curves[kCurveLife] = constantCurve(1);
    params.curves[kCurveSpeed] = constantCurve(2);
    params.curves[kCurveSize] = constantCurve(0.25f);
    params.curves[kCurveGravity] = constantCurve(1);
    params.curves[kCurveAlpha] = constantCurve(1);
    params.curves[kCurveVelocityFactor] = constantCurve(1);
    params.oldestFirst = 1;
    params.scale = 1;
    for (uint32_t& color : params.colors) {
        color = 0x0000FF; // red
    }
    params.colorKnots[0] = 0.2f;
    params.colorKnots[1] = 0.8f;
    return params;
}

class ParticleGLTest : public FrameGLTest {
protected:
    // The option gives the server its particles; without it emitters still tick but hold none.
    ParticleGLTest() : FrameGLTest({kVyrnOptionParticles, 1}) {}

    void SetUp() override {
        FrameGLTest::SetUp();
        SteppedClock::reset();
        mServer = VyrnParticleServer::Instance();
    }

    /// Moves the clock one tick on and ticks the server; the first tick starts its clock.
    void tick() {
        // The clock has to move before the tick, which would otherwise see no time passed.
        SteppedClock::advance(kTickMs);
        mServer->onTick(0);
    }

    VyrnParticleServer* mServer = nullptr;
};

TEST_F(ParticleGLTest, ParticlesFollowTheIntegrationByHandAndGoBackToThePool) {
    ASSERT_EQ(mServer->getNumParticles(), 0u);
    // At 80 a second and 0.125 s a tick, a tick within the period emits 10. A duration of 0.3 lets
    // in the ticks at 0.125 and 0.25 but not the one at 0.375.
    const EmitterParams params = fountain(80, 0.3f);
    VyrnParticleEmitter* emitter = mServer->createEmitter(&params, true, false);
    ASSERT_NE(emitter, nullptr);
    mServer->onTick(0); // t = 0: the period starts
    tick();             // 0.125: ten particles, born now
    EXPECT_EQ(mServer->getNumParticles(), 10u);
    tick(); // 0.25: the first ten come alive; ten more
    EXPECT_EQ(mServer->getNumParticles(), 20u);
    // A reference and not a copy, so the checks below read the particle as it is after the ticks
    // that follow.
    const VyrnParticle& first = emitter->getParticle(0);
    EXPECT_EQ(first.state, VyrnParticle::State::kAlive);
    EXPECT_FLOAT_EQ(first.position.y, 0);
    tick(); // 0.375: the period is over, so none is emitted; the first move
    EXPECT_EQ(mServer->getNumParticles(), 20u);
    // The velocity is updated before the position: 2 - 1 * 0.125 = 1.875, and the position then
    // moves by 1.875 * 0.125 = 0.234375. Moving with the old velocity would give 0.25.
    EXPECT_FLOAT_EQ(first.velocity.y, 1.875f);
    EXPECT_FLOAT_EQ(first.position.y, 0.234375f);
    tick(); // 0.5
    // The next step gives 1.875 - 0.125 = 1.75 and 0.234375 + 1.75 * 0.125 = 0.453125.
    EXPECT_FLOAT_EQ(first.velocity.y, 1.75f);
    EXPECT_FLOAT_EQ(first.position.y, 0.453125f);
    // The particle rises straight up, so x and z still hold the offset it was born with. The check
    // fixes the size of that offset but not its sign.
    EXPECT_FLOAT_EQ(std::abs(first.position.x), 0.1f);
    EXPECT_FLOAT_EQ(std::abs(first.position.z), 0.1f);
    // Across the shape's normal (0, 1, 0): (1, 0, 1) and the normal times it, (1, 0, -1).
    EXPECT_NEAR(first.firstAxis.x, 0.70710678f, 1e-6);
    EXPECT_NEAR(first.firstAxis.z, 0.70710678f, 1e-6);
    EXPECT_NEAR(first.secondAxis.x, 0.70710678f, 1e-6);
    EXPECT_NEAR(first.secondAxis.z, -0.70710678f, 1e-6);

    // The first ten were born at 0.125 and live for 1, so they are dead at 1.125. They still count
    // until the next tick takes them back.
    while (mServer->getTime() < 1.125) {
        tick();
    }
    EXPECT_EQ(first.state, VyrnParticle::State::kDead);
    tick(); // the first ten go back
    EXPECT_EQ(mServer->getNumParticles(), 10u);
    // The second ten, born at 0.25, die at 1.25 and are gone after the ticks at 1.375 and 1.5.
    tick();
    tick();
    EXPECT_EQ(mServer->getNumParticles(), 0u);
    EXPECT_EQ(emitter->getParticleCount(), 0u);
}

TEST_F(ParticleGLTest, StoppedAndFinishedEmittersAreDeletedAndGiveTheirParticlesBack) {
    const EmitterParams params = fountain(80, 10);
    VyrnParticleEmitter* first = mServer->createEmitter(&params, true, false);
    // The ID is kept apart because the emitter itself is gone by the time the ID is looked up.
    const int32_t firstID = first->getID();
    // With false as the second argument the call makes no emitter and hands back the one in place.
    EXPECT_EQ(mServer->createEmitter(&params, false, false), first);
    mServer->onTick(0);
    tick();
    EXPECT_EQ(mServer->getNumParticles(), 10u);
    // With true as the third argument the new emitter replaces the old one, which is gone after
    // the next tick. No particle is left then: the old ten return to the pool, and the new
    // emitter's first tick only starts its period.
    VyrnParticleEmitter* second = mServer->createEmitter(&params, true, true);
    ASSERT_NE(second, first);
    tick();
    ASSERT_EQ(mServer->getEmitters().size(), 1u);
    EXPECT_EQ(mServer->getEmitters()[0], second);
    EXPECT_EQ(mServer->getNumParticles(), 0u);
    EXPECT_EQ(mServer->getParticleEmitter(firstID), nullptr);
    EXPECT_EQ(mServer->getParticleEmitter(second->getID()), second);

    // A clock that runs backwards finishes the emitter.
    second->trigger(static_cast<float>(mServer->getTime()) - 1);
    tick();
    EXPECT_TRUE(mServer->getEmitters().empty());
    // With no emitter listed setMesh gives -1; in the mesh test, where there is one, it gives 1.
    EXPECT_EQ(mServer->setMesh("", "none.my"), -1);
}

TEST_F(ParticleGLTest, TurnedOffTheServerKeepsItsEmittersStill) {
    const EmitterParams params = fountain(80, 10);
    VyrnParticleEmitter* emitter = mServer->createEmitter(&params, true, false);
    mServer->onTick(0);
    tick();
    ASSERT_EQ(mServer->getNumParticles(), 10u);
    mServer->setEnabled(false);
    // The clock runs on for three ticks while the server is off, yet the emitter neither gains
    // particles nor changes their state.
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    ASSERT_EQ(mServer->getEmitters().size(), 1u);
    EXPECT_EQ(mServer->getEmitters()[0], emitter);
    EXPECT_EQ(emitter->getParticleCount(), 10u);
    EXPECT_EQ(emitter->getParticle(0).state, VyrnParticle::State::kUnborn);
    mServer->setEnabled(true);
    tick();
    EXPECT_EQ(emitter->getParticle(0).state, VyrnParticle::State::kAlive);
    EXPECT_GT(mServer->getNumParticles(), 10u);
}

// Values that a record may hold, at and beyond the ends of their ranges. The sanitizers watch the
// arithmetic; the test watches that the pool and the rings agree.
TEST_F(ParticleGLTest, ExtremeParametersKeepTheArithmeticDefined) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Each case changes a fresh fountain through a lambda without captures, which converts to a
    // plain function pointer; the constants can be used in it because they are constexpr and only
    // their values are read. The rate of -3e38 is finite but close to the float limit of about
    // -3.4e38, so merely doubling it would overflow.
    const struct {
        const char* name;
        void (*change)(EmitterParams&);
    } cases[] = {
        {"NaN duration", [](EmitterParams& p) { p.duration = kNaN; }},
        {"negative duration", [](EmitterParams& p) { p.duration = -1; }},
        {"zero duration", [](EmitterParams& p) { p.duration = 0; }},
        {"infinite rate",
         [](EmitterParams& p) { p.curves[kCurveEmissionRate] = constantCurve(kInfinity); }},
        {"NaN rate", [](EmitterParams& p) { p.curves[kCurveEmissionRate] = constantCurve(kNaN); }},
        {"infinite rate wobble",
         [](EmitterParams& p) { p.curves[kCurveEmissionRate].amplitude = kInfinity; }},
        {"huge negative rate",
         [](EmitterParams& p) { p.curves[kCurveEmissionRate] = constantCurve(-3e38f); }},
        {"infinite life",
         [](EmitterParams& p) { p.curves[kCurveLife] = constantCurve(kInfinity); }},
        {"NaN wobble kind", [](EmitterParams& p) { p.curves[kCurveSize].wobbleKind = kNaN; }},
        {"infinite delay", [](EmitterParams& p) { p.delayRange = kInfinity; }},
        {"NaN spread and rotation",
         [](EmitterParams& p) {
             p.spread = kNaN;
             p.rotationRange = kNaN;
         }},
    };
    VyrnCamera camera;
    camera.setPerspective(60, static_cast<float>(kWidth) / kHeight, 0.1f, 100);
    VyrnTransform eye;
    eye.postTranslate(0, 0, 4);
    VyrnGraphics3D::Instance()->setCamera(&camera, &eye);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EmitterParams params = fountain(80, 10);
        test.change(params);
        // Each emitter displaces that of the case before, so the server's count can be compared
        // with this emitter alone.
        VyrnParticleEmitter* emitter = mServer->createEmitter(&params, true, true);
        ASSERT_NE(emitter, nullptr);
        for (int i = 0; i < 4; ++i) {
            tick();
        }
        VyrnGraphics3D::Instance()->getVisitor()->drawParticle(nullptr, nullptr);
        EXPECT_EQ(mServer->getNumParticles(), emitter->getParticleCount());
    }
}

TEST_F(ParticleGLTest, AMeshWithNormalsIsEmittedFromAndOneWithoutIsNot) {
    VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str());
    ShapeData quad = quadShape(2, 2);
    ModelFile withNormals;
    withNormals.add(addGeometry(withNormals, quad));
    withNormals.save(mFolder.path("quad.my"));
    // The second file holds the same quad without normals, so the normals are the one difference
    // between the two.
    quad.normals.clear();
    ModelFile bare;
    bare.add(addGeometry(bare, quad));
    bare.save(mFolder.path("bare.my"));

    const EmitterParams params = fountain(80, 10);
    VyrnParticleEmitter* emitter = mServer->createEmitter(&params, true, false);
    EXPECT_EQ(mServer->setMesh("", "quad.my"), 1);
    ASSERT_NE(emitter->getEmitterMesh(), nullptr);
    mServer->onTick(0);
    tick();
    ASSERT_EQ(emitter->getParticleCount(), 10u);
    for (uint32_t i = 0; i < emitter->getParticleCount(); ++i) {
        const VyrnParticle& particle = emitter->getParticle(i);
        // The particles are unborn and have not moved: each sits on a corner of the 2 x 2 quad, at
        // 1 or -1 on both axes, and its speed of 2 points along the quad's normal, z.
        EXPECT_FLOAT_EQ(std::abs(particle.position.x), 1) << i;
        EXPECT_FLOAT_EQ(std::abs(particle.position.y), 1) << i;
        EXPECT_FLOAT_EQ(particle.velocity.z, 2) << i;
    }

    EXPECT_EQ(mServer->setMesh("", "bare.my"), 1);
    tick();
    // The last index holds a particle born after the change of mesh. It has the offset of 0.1 and
    // the upward velocity of an emitter without a mesh, although setMesh itself returned 1.
    const VyrnParticle& fallback = emitter->getParticle(emitter->getParticleCount() - 1);
    EXPECT_FLOAT_EQ(std::abs(fallback.position.x), 0.1f);
    EXPECT_FLOAT_EQ(fallback.velocity.y, 2);
    emitter->resetEmitter();
    EXPECT_EQ(mServer->getNumParticles(), 0u);
}

TEST_F(ParticleGLTest, ParticlesAreDrawnInBatchesOf990Vertices) {
    // Four white pixels of three bytes each, 12 bytes of 255, so that the particles' red shows
    // unchanged.
    mFolder.write("white.png", encodePng(Picture{2, 2, 3, ImageBytes(12, 255)}));
    mServer->setTexture(mFolder.path("white.png").c_str());
    const EmitterParams params = fountain(1600, 10);
    VyrnParticleEmitter* emitter = mServer->createEmitter(&params, true, false);
    mServer->onTick(0);
    tick(); // 200 born
    tick(); // alive, and 200 more
    ASSERT_EQ(mServer->getNumParticles(), 400u);

    VyrnCamera camera;
    camera.setPerspective(60, static_cast<float>(kWidth) / kHeight, 0.1f, 100);
    VyrnTransform eye;
    eye.postTranslate(0, 0, 4);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->setCamera(&camera, &eye);
    VyrnVisitor* visitor = graphics->getVisitor();
    visitor->drawCamera(&camera, &eye);
    clearTo(0, 0, 0);

    // A lambda that becomes a function pointer cannot capture, so the recorder and the real
    // function are static. Static data outlasts one run of the test, hence the clear.
    static std::vector<int> calls;
    static void (*realDraw)(GLenum, GLint, GLsizei) = nullptr;
    calls.clear();
    realDraw = pGL_impl->glDrawArrays;
    pGL_impl->glDrawArrays = [](GLenum mode, GLint first, GLsizei count) {
        calls.push_back(count);
        realDraw(mode, first, count);
    };
    VyrnCompositingMode before;
    VyrnGLRenderState::Instance()->setCompositingMode(&before);
    // A particle takes 6 vertices, so a batch of 990 holds 165 of them. The 200 alive need 1200
    // vertices: one call with 990 and one with 210 for the remaining 35.
    visitor->drawParticle(nullptr, nullptr);
    // The real function goes back at once, or later draws would still be recorded.
    pGL_impl->glDrawArrays = realDraw;
    // The pass set its own blending, so the mode applied before it must be applied again.
    EXPECT_TRUE(VyrnGLRenderState::Instance()->setCompositingMode(&before));
    saveFrame("particles");

    // Only the 200 that are alive are drawn.
    EXPECT_THAT(calls, testing::ElementsAre(990, 210));
    EXPECT_EQ(glError(), GL_NO_ERROR);
    // The camera sits above the fountain's foot, at its centre on the screen.
    const FrameGLTest::Pixel middle = pixelAt(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle[0], 200);
    EXPECT_EQ(middle[1], 0);
    EXPECT_TRUE(isNear(pixelAt(5, 5), {0, 0, 0, 255}));
    EXPECT_NEAR(mServer->getCameraPosition().z, 4, 1e-5);
    EXPECT_EQ(emitter->getParticleCount(), 400u);
    graphics->setCamera(nullptr, nullptr);
}

} // namespace
