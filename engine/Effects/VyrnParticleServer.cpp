/*
 * Keeps what the emitters share: the particle pool with its free list, the random tables, the
 * clock and the particle program. Init fills the pool and the tables before it builds the program,
 * and Destroy deletes the emitters before anything they use. On each tick the server lowers an
 * emitter's flag and triggers it, and deletes at the following tick one that did not raise the
 * flag again. Emitters take particles from the free list and return them to it, while the renderer
 * hands back the inverse view that tells them where the camera is.
 */
#include "Effects/VyrnParticleServer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Effects/EmitterParams.h"
#include "Effects/VyrnParticleEmitter.h"
#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGraphics3D.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

namespace {

constexpr uint32_t kPoolRecords = 1008;
constexpr uint32_t kEmitterRoom = 10;
constexpr uint32_t kRandomIntegers = 512;
constexpr uint32_t kRandomValueRoom = 65536;
constexpr uint32_t kRandomGroups = 13108;
/// Table indices wrap at these, one short of the tables' sizes.
constexpr uint32_t kIntegerPeriod = 511;
constexpr uint32_t kValuePeriod = 65535;

// lrand48 yields 0 up to, but not including, 2 to the power of 31, so this scales it to below 1.
constexpr double kRandomScale = 1.0 / 2147483648.0;
constexpr uint32_t kRoomBlock = 8;
/// A random direction and a random value.
constexpr uint32_t kGroupValues = 4;
constexpr double kMillisecondsPerSecond = 1000.0;

// v_data holds the corner in x and y, the turn in degrees in z and the size in w. The offset has a
// fourth component of 0, so the inverse view turns it to face the camera without moving it. A turn
// of 90 degrees takes the corner (1, 0) to (0, -1).
const char kParticleVertexShader[] = R"(
attribute vec4 v_pos;
attribute vec2 v_uv;
attribute vec4 v_data;
attribute vec4 v_color;
uniform mat4 inv_view_matrix;
uniform mat4 view_proj_matrix;
varying vec2 uv;
varying vec4 color;

void main() {
    vec4 e = vec4(v_data.x, v_data.y, 0.0, 0.0) * v_data.w;
    float r = radians(v_data.z);
    float c = cos(r);
    float s = sin(r);
    e.xy = vec2(c * e.x + s * e.y, -s * e.x + c * e.y);
    e.xyz = (inv_view_matrix * e).xyz;
    gl_Position = view_proj_matrix * (v_pos + e);
    uv = v_uv;
    color = v_color;
}
)";

const char kParticleFragmentShader[] = R"(
precision mediump float;
uniform sampler2D Tex;
varying vec2 uv;
varying vec4 color;

void main() {
    gl_FragColor = color * texture2D(Tex, uv);
}
)";

/// Room for `count` values, in whole blocks beyond it.
uint32_t roundedRoom(uint32_t count) {
    // An exact multiple still gains a block: 512 gives (64 + 1) x 8 = 520.
    return (count / kRoomBlock + 1) * kRoomBlock;
}

float uniformValue() {
    // Maps the draw onto -1 to 1: 0 gives -1, and half the range gives 0.
    return static_cast<float>(2.0 * static_cast<double>(lrand48()) * kRandomScale - 1.0);
}

} // namespace

// Does nothing on a renderer without shaders or with particles turned off. The server counts as
// initialised before the program is built; without a program the particle pass draws nothing.
void VyrnParticleServer::Init() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    if (!pGL_impl->isProgrammable() || !graphics ||
        graphics->getProperty(kPropParticlesEnabled) == 0) {
        return;
    }
    EngineUnitScope engineUnit;
    mEmitters.reserve(kEmitterRoom);
    if (!fillPool() || !fillRandomTables()) {
        return;
    }
    mInitialised = true;
    mTexture.reset();
    buildProgram();
}

bool VyrnParticleServer::fillPool() {
    // The free list gets its full room now, so that returning a particle later needs no memory.
    if (!mPool.allocateZeroed(kPoolRecords) || !mFreeParticles.reserve(kPoolSize)) {
        mPool.reset();
        return false;
    }
    for (uint32_t i = 0; i < kPoolSize; ++i) {
        // The free list points into the pool, so the pool must not move or be released while
        // particles are out.
        mFreeParticles.push_back(&mPool[i]);
    }
    return true;
}

bool VyrnParticleServer::fillRandomTables() {
    if (!mRandomIntegers.allocateZeroed(roundedRoom(kRandomIntegers)) ||
        !mRandomValues.allocateZeroed(roundedRoom(kRandomValueRoom))) {
        return false;
    }
    // Seeding must precede the draws below. The uptime makes the sequence differ between runs.
    srand48(static_cast<long>(pVyrnPorting->uptime()));
    for (uint32_t i = 0; i < kRandomIntegers; ++i) {
        mRandomIntegers[i] = static_cast<uint32_t>(lrand48());
    }
    for (uint32_t group = 0; group < kRandomGroups; ++group) {
        // Group 2, for example, fills values 8 to 11.
        float* values = &mRandomValues[group * kGroupValues];
        Vec3 direction;
        direction.x = uniformValue();
        direction.y = uniformValue();
        direction.z = uniformValue();
        const float length = direction.length();
        // A zero vector has no direction; it stays zero, as dividing by its length would give no
        // number.
        if (length != 0) {
            direction = direction * (1 / length);
        }
        values[0] = direction.x;
        values[1] = direction.y;
        values[2] = direction.z;
        values[3] = uniformValue();
    }
    return true;
}

void VyrnParticleServer::buildProgram() {
    mVertexShader = new VyrnVertexShader(kParticleVertexShader, nullptr,
                                         static_cast<int32_t>(sizeof kParticleVertexShader), 0);
    mFragmentShader = new VyrnFragmentShader(
        kParticleFragmentShader, nullptr, static_cast<int32_t>(sizeof kParticleFragmentShader), 0);
    // The program needs both shaders. If either is missing, it stays null.
    if (mVertexShader && mFragmentShader) {
        mProgram = new VyrnShaderProgram(mVertexShader, mFragmentShader);
    }
}

void VyrnParticleServer::Destroy() {
    EngineUnitScope engineUnit;
    // Emitters go first because their destructors push particles onto the free list, which must
    // still exist. Each is taken off the list before it is deleted, so its call to forget finds
    // nothing to remove.
    while (!mEmitters.empty()) {
        VyrnParticleEmitter* emitter = mEmitters.back();
        mEmitters.pop_back();
        delete emitter;
    }
    mCurrentEmitter = nullptr;
    mTexture.reset();
    // The program goes before the shaders it was built from.
    delete mProgram;
    mProgram = nullptr;
    delete mVertexShader;
    mVertexShader = nullptr;
    delete mFragmentShader;
    mFragmentShader = nullptr;
    mEmitters.reset();
    mFreeParticles.reset();
    mPool.reset();
    mRandomIntegers.reset();
    mRandomValues.reset();
    mInitialised = false;
}

void VyrnParticleServer::trigger() {
    const uint64_t uptime = pVyrnPorting->uptime();
    // The clock starts with the first tick, so the emitters see small times from 0 on and not the
    // uptime.
    if (!mClockStarted) {
        mClockStarted = true;
        mClockStart = uptime;
    }
    // Subtracting whole milliseconds first keeps the result exact: a start of 5000 and an uptime
    // of 6500 give 1.5 s.
    mTime = static_cast<double>(uptime - mClockStart) / kMillisecondsPerSecond;
    EngineUnitScope engineUnit;
    for (uint32_t i = 0; i < mEmitters.size();) {
        VyrnParticleEmitter* emitter = mEmitters[i];
        if (emitter->isOver()) {
            // The entry leaves the list before the emitter is deleted. Another one then takes its
            // place at this index, so the loop goes on without stepping.
            mEmitters.removeAt(i);
            delete emitter;
            continue;
        }
        // The emitter raises the flag again; one that stays down is gone at the next tick.
        emitter->stop();
        emitter->trigger(static_cast<float>(mTime));
        ++i;
    }
}

VyrnParticleEmitter* VyrnParticleServer::newParticleEmitter() {
    EngineUnitScope engineUnit;
    VyrnParticleEmitter* emitter = new VyrnParticleEmitter;
    if (emitter) {
        mEmitters.push_back(emitter);
    }
    return emitter;
}

VyrnParticleEmitter* VyrnParticleServer::createEmitter(const EmitterParams* params, bool createNew,
                                                       bool stopOthers) {
    VyrnParticleEmitter* emitter = nullptr;
    if (!createNew) {
        // Ids count upwards, so this asks for the newest emitter. If that one is gone or was never
        // listed, a new one is made below.
        emitter = getParticleEmitter(VyrnParticleEmitter::nextKey - 1);
    } else if (stopOthers) {
        for (VyrnParticleEmitter* other : mEmitters) {
            // They are only marked here; the next tick deletes them, as it tests isOver before it
            // triggers.
            other->stop();
        }
    }
    if (!emitter) {
        emitter = newParticleEmitter();
    }
    // Without parameters a new emitter keeps its defaults and a reused one its present settings.
    if (emitter && params) {
        emitter->configure(*params);
    }
    mCurrentEmitter = emitter;
    return emitter;
}

VyrnParticleEmitter* VyrnParticleServer::getParticleEmitter(int32_t id) const {
    for (VyrnParticleEmitter* emitter : mEmitters) {
        if (emitter->getID() == id) {
            return emitter;
        }
    }
    return nullptr;
}

void VyrnParticleServer::forget(VyrnParticleEmitter* emitter) {
    // Called from the emitter's destructor, so that neither the list nor the current emitter is
    // left pointing at freed memory.
    mEmitters.remove(emitter);
    if (mCurrentEmitter == emitter) {
        mCurrentEmitter = nullptr;
    }
}

int32_t VyrnParticleServer::setMesh(const char* unused, const char* file) {
    // -1 tells that there is no current emitter, while 0 tells that the emitter found no mesh.
    return mCurrentEmitter ? mCurrentEmitter->setMesh(unused, file) : -1;
}

void VyrnParticleServer::setSubMesh(int32_t index) {
    if (mCurrentEmitter) {
        mCurrentEmitter->setSubMesh(index);
    }
}

// Null when the pool is used up, which ends the emission of the caller. All emitters draw on the
// same pool.
VyrnParticle* VyrnParticleServer::takeParticle() {
    if (mFreeParticles.empty()) {
        return nullptr;
    }
    // The record returned last is used first.
    VyrnParticle* particle = mFreeParticles.back();
    mFreeParticles.pop_back();
    return particle;
}

void VyrnParticleServer::returnParticle(VyrnParticle* particle) {
    // The free list has room for the whole pool, so giving a record back cannot fail.
    if (particle) {
        mFreeParticles.push_back(particle);
    }
}

uint32_t VyrnParticleServer::getRandomInteger(uint32_t counter) const {
    // Counters grow without limit and wrap here: 600 reads entry 89. An empty table gives 0, which
    // is still a valid pick.
    return mRandomIntegers.empty() ? 0 : mRandomIntegers[counter % kIntegerPeriod];
}

float VyrnParticleServer::getRandomValue(uint32_t counter) const {
    return mRandomValues.empty() ? 0 : mRandomValues[counter % kValuePeriod];
}

void VyrnParticleServer::setInverseView(const float* matrix) {
    std::memcpy(mInverseView, matrix, sizeof mInverseView);
}

Vec3 VyrnParticleServer::getCameraPosition() const {
    // The translation of an inverse view matrix is the camera's place in the world.
    return {mInverseView[12], mInverseView[13], mInverseView[14]};
}

VyrnParticleServer::Locations VyrnParticleServer::getLocations() const {
    Locations locations;
    // Without a usable program there is nothing to ask GL about, so the locations keep their
    // initial values.
    if (!mProgram || mProgram->getProgramID() <= 0) {
        return locations;
    }
    const GLuint program = static_cast<GLuint>(mProgram->getProgramID());
    locations.viewProjection = pGL_impl->glGetUniformLocation(program, "view_proj_matrix");
    locations.inverseView = pGL_impl->glGetUniformLocation(program, "inv_view_matrix");
    locations.texture = pGL_impl->glGetUniformLocation(program, "Tex");
    locations.position = pGL_impl->glGetAttribLocation(program, "v_pos");
    locations.data = pGL_impl->glGetAttribLocation(program, "v_data");
    locations.color = pGL_impl->glGetAttribLocation(program, "v_color");
    locations.texCoord = pGL_impl->glGetAttribLocation(program, "v_uv");
    return locations;
}
