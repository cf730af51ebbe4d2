#pragma once

#include "Effects/VyrnParticleCurve.h"
#include "Effects/VyrnParticleTexture.h"
#include "Effects/VyrnVec3EnvelopeCurve.h"
#include "Scene/VyrnNode.h"

class VyrnModelInfo;
class VyrnParticleServer;
struct EmitterParams;
struct VyrnParticle;
struct VyrnParticleBatch;

/// A node that emits particles from the vertices of a mesh, or from a small square, and moves them.
/// It borrows them from the particle server's pool and is placed by its own matrix, not the node's.
class VyrnParticleEmitter : public VyrnNode {
public:
    /// The id of the next emitter, and the number of those alive.
    static inline int32_t nextKey = 0;
    static inline int32_t TotalEmitters = 0;

    /// A column-major matrix times a point, and times a direction.
    static Vec3 mul(const float* matrix, const Vec3& point);
    static Vec3 mul33(const float* matrix, const Vec3& direction);

    /// Shared by all emitters while there is one; null when memory ran out.
    static VyrnParticleBatch* getBatch() { return sBatch; }

    VyrnParticleEmitter();
    ~VyrnParticleEmitter() override;

    int32_t getID() const { return mID; }
    void configure(const EmitterParams& params);

    /// One tick, at the server's time in seconds. The first only starts the emission period.
    virtual void trigger(float now);
    /// The server deletes an emitter that was stopped, or whose clock ran backwards, at its next
    /// tick.
    void stop() { mKeepAlive = false; }
    bool isOver() const { return !mKeepAlive || mFinished; }
    /// Gives every particle back; the next tick sizes the ring anew.
    void resetEmitter();
    /// How far the emission period has come, from 0 to 1.
    float getRelTime() const;

    /// The particles held, from the oldest on, whether unborn, alive or dead.
    uint32_t getParticleCount() const { return mParticleCount; }
    const VyrnParticle& getParticle(uint32_t index) const { return *mRing[slotOf(index)]; }
    bool drawsOldestFirst() const { return mOldestFirst; }
    void addToBatch(VyrnParticleBatch& batch, const VyrnParticle& particle, float now) const;

    const VyrnParticleCurve& getCurve(VyrnParticleCurveIndex index) const { return mCurves[index]; }
    Vec3 getWind() const { return mWindDirection * mWindStrength; }

    /// Loads a model and emits from its first plain mesh; returns how many it has.
    int32_t setMesh(const char* unused, const char* file);
    void setSubMesh(int32_t index);
    int32_t getSubMesh() const { return 0; }
    VyrnMesh* getEmitterMesh() const { return mMesh; }

    void setTexture(const char* path) { mTexture.load(path); }
    VyrnTexture2D* getTexture() const { return mTexture.get(); }

    /// Hands the emitter, placed by its own matrix, to the renderer's particle pass.
    void draw(VyrnVisitor* visitor, const VyrnTransform* transform) override;
    void render(float) {}
    bool isTransparent() const override { return true; }
    bool isOpaque() const override { return false; }

    /// Column by column, with the translation in elements 12 to 14.
    const float* getMatrix() const { return mMatrix; }
    bool isLocalSpace() const { return mLocalSpace; }
    float getParticleScale() const { return mParticleScale; }
    const VyrnVec3EnvelopeCurve& getColors() const { return mColors; }

    /// A default emitter that the server does not list.
    VyrnObject3D* createDuplicate() override { return new VyrnParticleEmitter; }

private:
    struct ShapePoint {
        Vec3 position;
        Vec3 normal;
    };

    uint32_t slotOf(uint32_t index) const { return (mOldest + index) % mRing.size(); }
    bool allocateRing();
    void retireOldest(VyrnParticleServer* server);
    void emit(VyrnParticleServer& server, float now);
    void launch(VyrnParticle& particle, const VyrnParticleServer& server, float now);
    ShapePoint pickShapePoint(uint32_t random) const;
    /// Turns by the degrees about x, y and z, then moves by the translation.
    void setMatrix(const float* degrees, const float* translation);
    VyrnObjectList findMeshes() const;
    void useMesh(VyrnMesh* mesh);
    void dropModel();
    void returnParticles();

    static inline VyrnParticleBatch* sBatch = nullptr;

    int32_t mID = nextKey++;
    float mMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    VyrnParticleCurve mCurves[kParticleCurveCount];
    VyrnVec3EnvelopeCurve mColors;
    Vec3 mWindDirection;
    float mWindStrength = 0;
    float mParticleScale = 1;
    float mDuration = 10;
    bool mLoop = true;
    float mMaxDistance = 100;
    float mSpread = 0;
    float mDelayRange = 0;
    float mRotationRange = 0;
    bool mOldestFirst = true;
    bool mLocalSpace = false;

    VyrnBuffer<VyrnParticle*> mRing;
    uint32_t mOldest = 0;
    uint32_t mParticleCount = 0;
    uint32_t mDrawCounter = 0;
    float mRelativeTime = 0;
    float mPeriodStart = -1;
    float mLastEmission = 0;
    float mPreviousTick = 0;
    bool mKeepAlive = true;
    bool mFinished = false;

    VyrnModelInfo* mModel = nullptr;
    VyrnMesh* mMesh = nullptr;
    Vec3 mCenterOffset;
    VyrnParticleTexture mTexture;
};
