/*
 * Runs an emitter from its settings to the quads of its particles. After configure, each trigger
 * hands dead particles back to the server, advances the ones still held and launches new ones from
 * points of the mesh or of the square. The held particles sit in a ring, oldest first, but their
 * records belong to the server's pool, so they must go back before the ring is dropped. The first
 * enabled tick only starts the clocks; the ring is allocated on a later one. While the renderer
 * walks the ring, addToBatch turns each living particle into a quad.
 */
#include "Effects/VyrnParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Animation/VyrnModelInfo.h"
#include "Effects/EmitterParams.h"
#include "Effects/VyrnParticleBatch.h"
#include "Effects/VyrnParticleServer.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnVisitor.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadiansPerDegree = kPi / 180.0f;
/// Room for more particles than the pool holds could never be filled.
constexpr float kLargestRing = VyrnParticleServer::kPoolSize;
/// The ring holds what the peak rate emits over the longest life, and this much more.
constexpr float kRingMargin = 1.3f;
/// A side axis shorter than this cannot be measured, and stays as it is.
constexpr float kShortestAxis = 1e-7f;

/// The shape that an emitter without a mesh emits from: four points of a small square.
const Vec3 kShapePoints[4] = {
    {-0.1f, 0, 0.1f}, {0.1f, 0, -0.1f}, {0.1f, 0, 0.1f}, {-0.1f, 0, -0.1f}};
// The square lies in the plane y = 0, so this normal points straight out of it.
const Vec3 kShapeNormal = {0, 1, 0};
/// The random values that a launch reads past the one that picks its point.
constexpr uint32_t kLaunchRandomValues = 4;
constexpr float kChannelMax = 255;

/// Unit length, except that a vector of three equal components becomes (0.5, 0.5, 0.5) and one too
/// short to measure stays as it is.
Vec3 normalizeAxis(const Vec3& v) {
    // The zero vector is caught here too, so a zero normal still gives launch axes that are not
    // zero.
    if (v.x == v.y && v.y == v.z) {
        return {0.5f, 0.5f, 0.5f};
    }
    const float length = v.length();
    return length > kShortestAxis ? v * (1 / length) : v;
}

/// Turns `v` by `angle` radians about the axis `u`.
Vec3 rotate(const Vec3& u, float angle, const Vec3& v) {
    // This is Rodrigues' formula, which keeps the length of `v` when `u` has unit length. Turning
    // (1, 0, 0) by 90 degrees about (0, 0, 1) gives (0, 1, 0).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + u.cross(v) * s + u * (u.dot(v) * (1 - c));
}

bool holdsFloatVectors(const VyrnVertexArray* array) {
    // pickShapePoint reads three floats per vertex through a plain pointer, so the type, the width
    // and the data must all be checked first.
    return array && array->getComponentType() == VyrnVertexArray::kFloat &&
           array->getComponentCount() >= 3 && array->getVertexCount() > 0 && array->getData();
}

// A kind of 0.9 becomes 0, the sine. The clamp keeps the conversion to an integer within range,
// and NaN is tested apart because it would pass through the clamp.
void setCurve(VyrnParticleCurve& to, const EmitterParams::Curve& from) {
    std::copy(std::begin(from.keys), std::end(from.keys), to.keys);
    std::copy(std::begin(from.breakpoints), std::end(from.breakpoints), to.breakpoints);
    to.frequency = from.frequency;
    to.amplitude = from.amplitude;
    // The record holds the kind as a float, which counts by its integer part.
    to.wobbleKind = std::isnan(from.wobbleKind)
                        ? 0
                        : static_cast<int32_t>(std::clamp(from.wobbleKind, -1e9f, 1e9f));
}

} // namespace

Vec3 VyrnParticleEmitter::mul(const float* m, const Vec3& p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Elements 12 to 14 are left out, since moving the emitter must not bend a direction.
Vec3 VyrnParticleEmitter::mul33(const float* m, const Vec3& d) {
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

VyrnParticleEmitter::VyrnParticleEmitter() {
    setType(Object3DType::kParticleEmitter, "PARTICLE_EMITTER");
    setRenderable(true);
    // The other curves start at zero. With no emission rate, allocateRing finds no room to make,
    // so an emitter that was not configured emits nothing.
    for (float& key : mCurves[kCurveVelocityFactor].keys) {
        key = 1;
    }
    // The first emitter creates the shared batch, and the destructor of the last one frees it.
    if (TotalEmitters++ == 0 && !sBatch) {
        EngineUnitScope engineUnit;
        sBatch = new VyrnParticleBatch;
    }
}

VyrnParticleEmitter::~VyrnParticleEmitter() {
    EngineUnitScope engineUnit;
    --TotalEmitters;
    // The ring is the only record of which particles are held, so they go back before it is
    // released.
    returnParticles();
    if (VyrnParticleServer* server = VyrnParticleServer::existing()) {
        // The server drops its pointers to this emitter here, whoever deletes it. Where the server
        // itself deletes, it has already taken the emitter off its list.
        server->forget(this);
    }
    if (TotalEmitters == 0) {
        delete sBatch;
        sBatch = nullptr;
    }
    mTexture.reset();
    dropModel();
    mRing.reset();
}

// May be called on a running emitter. A ring that exists keeps its size, and resetEmitter makes
// the next tick size it by the new curves.
void VyrnParticleEmitter::configure(const EmitterParams& params) {
    mDuration = params.duration;
    mLoop = params.loop > 0;
    mMaxDistance = params.maxDistance;
    mSpread = params.spread;
    for (uint32_t i = 0; i < kParticleCurveCount; ++i) {
        setCurve(mCurves[i], params.curves[i]);
    }
    mDelayRange = params.delayRange;
    mRotationRange = params.rotationRange;
    mOldestFirst = params.oldestFirst > 0;
    mParticleScale = params.scale;
    mLocalSpace = params.localSpace > 0;
    for (size_t i = 0; i < std::size(params.colors); ++i) {
        const uint32_t color = params.colors[i];
        // The lowest byte gives the first component and the top byte is ignored: 0x0000FF becomes
        // (1, 0, 0).
        mColors.keys[i] = {static_cast<float>(color & 0xFF) / kChannelMax,
                           static_cast<float>(color >> 8 & 0xFF) / kChannelMax,
                           static_cast<float>(color >> 16 & 0xFF) / kChannelMax};
    }
    mColors.knots[0] = params.colorKnots[0];
    mColors.knots[1] = params.colorKnots[1];
    mWindDirection = {params.windDirection[0], params.windDirection[1], params.windDirection[2]};
    mWindStrength = params.windStrength;
    setMatrix(params.rotation, params.translation);
}

void VyrnParticleEmitter::setMatrix(const float* degrees, const float* translation) {
    // Rx x Ry x Rz, for column vectors, stored column by column.
    float c[3];
    float s[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = std::cos(degrees[i] * kRadiansPerDegree);
        s[i] = std::sin(degrees[i] * kRadiansPerDegree);
    }
    // Written as rows for reading and transposed by the loop below. With degrees (0, 0, 90) the
    // first column is (0, 1, 0), so the x axis turns onto the y axis.
    const float rows[3][3] = {
        {c[1] * c[2], -c[1] * s[2], s[1]},
        {s[0] * s[1] * c[2] + c[0] * s[2], -s[0] * s[1] * s[2] + c[0] * c[2], -s[0] * c[1]},
        {-c[0] * s[1] * c[2] + s[0] * s[2], c[0] * s[1] * s[2] + s[0] * c[2], c[0] * c[1]},
    };
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            mMatrix[column * 4 + row] = rows[row][column];
        }
        mMatrix[column * 4 + 3] = 0;
        mMatrix[12 + column] = translation[column];
    }
    mMatrix[15] = 1;
}

float VyrnParticleEmitter::getRelTime() const {
    // Keeps the fraction only: 2.25 gives 0.25, and exactly 1 gives 0.
    return mRelativeTime - std::trunc(mRelativeTime);
}

bool VyrnParticleEmitter::allocateRing() {
    const VyrnParticleCurve& rate = mCurves[kCurveEmissionRate];
    const VyrnParticleCurve& life = mCurves[kCurveLife];
    // A delayed particle takes a slot before it is born, so the delay counts as life. A peak rate
    // of 10, a life of 2 and a delay of 0.5 give 10 x 2.5 x 1.3 = 32.5, hence room for 32.
    const float wanted = rate.getPeak() * (life.getPeak() + mDelayRange) * kRingMargin;
    // A negative estimate means no room at all; the pool bounds the rest.
    const uint32_t size =
        static_cast<uint32_t>(std::clamp(std::isnan(wanted) ? 0.0f : wanted, 0.0f, kLargestRing));
    // The extra slot is the one that emit leaves empty. On failure the ring stays empty, and the
    // next tick tries again.
    if (size == 0 || !mRing.allocateZeroed(size + 1)) {
        mRing.reset();
        return false;
    }
    mOldest = 0;
    mParticleCount = 0;
    return true;
}

// Empties the ring but keeps its memory. With no particles held it does not touch the ring, which
// may not be allocated.
void VyrnParticleEmitter::returnParticles() {
    VyrnParticleServer* server = mParticleCount > 0 ? VyrnParticleServer::Instance() : nullptr;
    for (uint32_t i = 0; i < mParticleCount; ++i) {
        VyrnParticle*& particle = mRing[slotOf(i)];
        particle->state = VyrnParticle::State::kUnborn;
        if (server) {
            server->returnParticle(particle);
        }
        particle = nullptr;
    }
    mOldest = 0;
    mParticleCount = 0;
}

void VyrnParticleEmitter::resetEmitter() {
    EngineUnitScope engineUnit;
    returnParticles();
    // trigger takes an empty ring as the sign to allocate one.
    mRing.reset();
}

// Stops at the first particle that is not dead, because the held ones must stay contiguous in the
// ring. One that dies early waits, unseen, until all older ones have gone.
void VyrnParticleEmitter::retireOldest(VyrnParticleServer* server) {
    while (mParticleCount > 0 && mRing[mOldest]->state == VyrnParticle::State::kDead) {
        // A reference to the slot, so that the null below clears the ring's own entry.
        VyrnParticle*& particle = mRing[mOldest];
        particle->state = VyrnParticle::State::kUnborn;
        server->returnParticle(particle);
        particle = nullptr;
        mOldest = (mOldest + 1) % mRing.size();
        --mParticleCount;
    }
}

void VyrnParticleEmitter::trigger(float now) {
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    if (!server) {
        return;
    }
    // A server turned off keeps its emitters; they only stand still meanwhile.
    mKeepAlive = true;
    if (!server->isEnabled()) {
        return;
    }
    EngineUnitScope engineUnit;
    const Vec3 gravity = mLocalSpace ? server->getGravity() : server->getGravity() * mParticleScale;
    // A negative start marks a period that has not begun.
    if (mPeriodStart < 0) {
        mPeriodStart = mLastEmission = now;
        return;
    }
    const float sinceEmission = now - mLastEmission;
    const float dt = now - mPreviousTick;
    mPreviousTick = now;
    // Differences below zero mean that the clock ran backwards. The emitter is then over, and the
    // server deletes it at its next tick.
    if (sinceEmission < 0 || dt < 0) {
        mFinished = true;
        return;
    }
    // This may pass 1 before emit restarts the period; the curves clamp it.
    mRelativeTime = (now - mPeriodStart) / mDuration;
    if (mRing.empty() && !allocateRing()) {
        return;
    }
    // Retiring comes first to free slots for emit, and emit comes last so that a new particle
    // first advances on the next tick. One that dies in this tick is retired in the next.
    retireOldest(server);
    for (uint32_t i = 0; i < mParticleCount; ++i) {
        mRing[slotOf(i)]->trigger(this, now, dt, gravity);
    }
    emit(*server, now);
}

void VyrnParticleEmitter::emit(VyrnParticleServer& server, float now) {
    const Vec3 eye = server.getCameraPosition();
    const Vec3 place = {mMatrix[12], mMatrix[13], mMatrix[14]};
    // Written as a negation so that a distance of NaN also emits nothing.
    if (!((eye - place).length() < mMaxDistance)) {
        return;
    }
    // A looping emitter starts its next period and emits again from the next tick on. One that
    // does not loop stops emitting, while the particles it holds live on.
    if (now - mPeriodStart >= mDuration) {
        if (mLoop) {
            mPeriodStart = now;
        }
        return;
    }
    // At 30 per second, 0.02 s gives 0.6, which is cut to 0. The time of the last emission then
    // stays, so the wait adds up: after 0.04 s, 1.2 is due and one particle leaves.
    const float due = (now - mLastEmission) * mCurves[kCurveEmissionRate].getValue(mRelativeTime);
    // A duration or rate of no meaning gives NaN, which emits nothing.
    const int32_t count =
        std::isnan(due) ? 0 : static_cast<int32_t>(std::clamp(due, 0.0f, kLargestRing));
    if (count == 0) {
        return;
    }
    mLastEmission = now;
    for (int32_t i = 0; i < count; ++i) {
        // The ring is full with one slot left empty. Here, as when the shared pool runs dry, the
        // rest of this emission is dropped.
        if (mParticleCount + 1 >= mRing.size()) {
            return;
        }
        VyrnParticle* particle = server.takeParticle();
        if (!particle) {
            return;
        }
        // Before the count is raised, this index names the first free slot behind the newest
        // particle.
        mRing[slotOf(mParticleCount)] = particle;
        ++mParticleCount;
        launch(*particle, server, now);
    }
}

VyrnParticleEmitter::ShapePoint VyrnParticleEmitter::pickShapePoint(uint32_t random) const {
    const VyrnVertexBuffer* vertices = mMesh ? mMesh->getVertexBuffer() : nullptr;
    const VyrnVertexArray* positions = vertices ? vertices->getPositions() : nullptr;
    const VyrnVertexArray* normals = vertices ? vertices->getNormals() : nullptr;
    // Each vertex needs a normal of its own. A mesh that fails any of these tests is passed over
    // for the square.
    if (holdsFloatVectors(positions) && holdsFloatVectors(normals) &&
        normals->getVertexCount() >= positions->getVertexCount()) {
        const uint32_t vertexCount = positions->getVertexCount();
        // Picks a component and then finds its vertex: with 4 vertices of 3 components, a random
        // 17 gives 17 % 12 = 5, and 5 / 3 picks vertex 1.
        const uint32_t pick = random % (3 * vertexCount);
        const uint32_t vertex = std::min(pick / positions->getComponentCount(), vertexCount - 1);
        // Each array is stepped by its own width, as positions and normals may differ in it.
        const float* p = positions->getDataAs<float>() + vertex * positions->getComponentCount();
        const float* n = normals->getDataAs<float>() + vertex * normals->getComponentCount();
        return {{p[0], p[1], p[2]}, {n[0], n[1], n[2]}};
    }
    return {kShapePoints[random % std::size(kShapePoints)], kShapeNormal};
}

void VyrnParticleEmitter::launch(VyrnParticle& particle, const VyrnParticleServer& server,
                                 float now) {
    // A launch uses five counter steps: one for the point, then four for the values below.
    const ShapePoint point = pickShapePoint(server.getRandomInteger(mDrawCounter));
    ++mDrawCounter;

    // Centres the mesh on the emitter's origin before the matrix turns and moves it.
    Vec3 position = point.position - mCenterOffset;
    Vec3 normal = point.normal;
    // World-space particles are placed once, here, and do not follow later changes of the matrix.
    // Local ones stay in the emitter's space until addToBatch applies the matrix.
    if (!mLocalSpace) {
        position = mul(mMatrix, position);
        normal = mul33(mMatrix, normal);
    }

    Vec3 first;
    // Solves for a vector perpendicular to the normal, dividing by a component that is not zero.
    // The normal (0, 1, 0) gives (1, 0, 1), and the cross product then gives (1, 0, -1) as the
    // second axis.
    if (normal.x != 0) {
        first = {(-normal.y - normal.z) / normal.x, 1, 1};
    } else if (normal.y != 0) {
        first = {1, (-normal.x - normal.z) / normal.y, 1};
    } else if (normal.z != 0) {
        first = {1, 1, (-normal.x - normal.y) / normal.z};
    }
    Vec3 second = normal.cross(first);
    first = normalizeAxis(first);
    second = normalizeAxis(second);

    const auto value = [&](uint32_t offset) {
        return server.getRandomValue(mDrawCounter + offset);
    };
    // The random values run from -1 to 1, so the spread reaches to both sides: 30 degrees and a
    // value of 0.5 tilt by 15.
    const float firstAngle = mSpread * value(0) * kPi / 180;
    const float secondAngle = mSpread * value(1) * kPi / 180;
    const Vec3 direction = rotate(second, secondAngle, rotate(first, firstAngle, normal));

    // Maps -1 to 1 onto 0 to 1, so birth is never before now for a positive range. A range of 2 s
    // and a value of 0.5 delay it by 1.5 s.
    const float birth = now + 0.5f * (value(2) + 1) * mDelayRange;
    // Speed and life follow the emitter's period at the moment of launch and are then fixed for
    // this particle.
    const float speed = mCurves[kCurveSpeed].getValue(mRelativeTime);
    const float life = mCurves[kCurveLife].getValue(mRelativeTime);
    const float rotation = mRotationRange * value(3);
    mDrawCounter += kLaunchRandomValues;
    // The direction keeps the length of the normal, so a normal that is not of unit length scales
    // the speed.
    particle.initialize(position, direction * speed, first, second, birth, life, rotation);
}

void VyrnParticleEmitter::addToBatch(VyrnParticleBatch& batch, const VyrnParticle& particle,
                                     float now) const {
    // Size, colour and alpha all follow the particle's own age, not the emitter's period.
    const float fraction = std::clamp(particle.getLifeFraction(now), 0.0f, 1.0f);
    const Vec3 center = mLocalSpace ? mul(mMatrix, particle.position) : particle.position;
    const float size = mCurves[kCurveSize].getValue(fraction) * mParticleScale;
    const Vec3 color = mColors.getValue(fraction);
    const float alpha = mCurves[kCurveAlpha].getValue(fraction);
    batch.addQuad(center, color, alpha, particle.rotation, size);
}

void VyrnParticleEmitter::draw(VyrnVisitor* visitor, const VyrnTransform*) {
    if (!visitor) {
        return;
    }
    // The matrix is kept column by column; a transform holds it row by row.
    float rows[16];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            rows[row * 4 + column] = mMatrix[column * 4 + row];
        }
    }
    const VyrnTransform transform(rows);
    visitor->drawParticle(this, &transform);
}

VyrnObjectList VyrnParticleEmitter::findMeshes() const {
    VyrnObjectList meshes;
    if (mModel) {
        VyrnMyLoader::getObjectsByType(&mModel->getObjects(), &meshes, Object3DType::kMesh);
    }
    return meshes;
}

void VyrnParticleEmitter::useMesh(VyrnMesh* mesh) {
    // Cleared first, so a mesh that is refused leaves the emitter on the square.
    mCenterOffset = {};
    mMesh = nullptr;
    if (!mesh || mesh->getType() != Object3DType::kMesh) {
        return;
    }
    mMesh = mesh;
    float min[3];
    float max[3];
    mesh->calculateAABB(min, max);
    // The middle of the bounding box: from -1 to 3 on an axis gives 1.
    mCenterOffset = {(min[0] + max[0]) / 2, (min[1] + max[1]) / 2, (min[2] + max[2]) / 2};
}

int32_t VyrnParticleEmitter::setMesh(const char* /*unused*/, const char* file) {
    EngineUnitScope engineUnit;
    // The old model goes before the new one is loaded, so a failed load leaves the emitter on the
    // square, not on its former mesh.
    dropModel();
    mModel = new VyrnModelInfo;
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    if (!mModel || !loader || !file) {
        return 0;
    }
    loader->loadModel(file, mModel);
    const VyrnObjectList meshes = findMeshes();
    if (meshes.empty()) {
        return 0;
    }
    VyrnMesh* first = static_cast<VyrnMesh*>(meshes[0]);
    first->updateWorldTransform();
    useMesh(first);
    return static_cast<int32_t>(meshes.size());
}

void VyrnParticleEmitter::setSubMesh(int32_t index) {
    if (!mModel) {
        return;
    }
    const VyrnObjectList meshes = findMeshes();
    // An index out of range keeps the present mesh.
    if (index < 0 || static_cast<uint32_t>(index) >= meshes.size()) {
        return;
    }
    useMesh(static_cast<VyrnMesh*>(meshes[static_cast<uint32_t>(index)]));
}

void VyrnParticleEmitter::dropModel() {
    // The mesh belongs to the model and goes with it.
    mMesh = nullptr;
    mCenterOffset = {};
    delete mModel;
    mModel = nullptr;
}
