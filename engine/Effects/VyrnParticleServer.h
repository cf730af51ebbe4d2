#pragma once

#include "Core/VyrnBuffer.h"
#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Vector.h"
#include "Effects/VyrnParticle.h"
#include "Effects/VyrnParticleTexture.h"

class VyrnFragmentShader;
class VyrnParticleEmitter;
class VyrnShaderProgram;
class VyrnVertexShader;
struct EmitterParams;

/// Owns the emitters and all that they share: the pool of particles, the random tables, the clock,
/// the program and the default texture. All of it lives in the engine's own memory unit.
///
/// Unless the particle option is on and GL can compile shaders when it is made, the server has no
/// pool and no program, and its emitters emit nothing.
class VyrnParticleServer : public VyrnSingleton<VyrnParticleServer> {
public:
    static constexpr uint32_t kPoolSize = 1000;

    /// Where the program takes its inputs.
    struct Locations {
        int32_t viewProjection = -1;
        int32_t inverseView = -1;
        int32_t texture = -1;
        int32_t position = -1;
        int32_t data = -1;
        int32_t color = -1;
        int32_t texCoord = -1;
    };

    void Init() override;
    void Destroy() override;

    /// Advances the clock and every emitter, and deletes those that were stopped or have finished.
    void trigger();
    virtual void onTick(int32_t /*unused*/) { trigger(); }
    /// Seconds since the first tick.
    double getTime() const { return mTime; }

    /// While off, emitters neither move nor draw, and they stay listed.
    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }

    /// Null when memory runs out.
    VyrnParticleEmitter* newParticleEmitter();
    /// Configures the emitter made last, or with `createNew` a new one, and makes it current.
    /// `stopOthers` counts only with `createNew`.
    VyrnParticleEmitter* createEmitter(const EmitterParams* params, bool createNew,
                                       bool stopOthers);
    VyrnParticleEmitter* getParticleEmitter(int32_t id) const;
    const VyrnStl_Vector<VyrnParticleEmitter*>& getEmitters() const { return mEmitters; }
    /// Called by an emitter that is being destroyed.
    void forget(VyrnParticleEmitter* emitter);

    /// Forwarded to the current emitter; without one, setMesh returns -1.
    int32_t setMesh(const char* unused, const char* file);
    void setSubMesh(int32_t index);

    /// For emitters without a texture of their own.
    void setTexture(const char* path) { mTexture.load(path); }
    VyrnTexture2D* getTexture() const { return mTexture.get(); }

    /// Null when all are in use.
    VyrnParticle* takeParticle();
    void returnParticle(VyrnParticle* particle);
    uint32_t getNumParticles() const {
        return mInitialised ? kPoolSize - mFreeParticles.size() : 0;
    }

    /// Table look-ups by an emitter's running counter, valid while there is a pool. The integer is
    /// not negative, and the value lies between -1 and 1.
    uint32_t getRandomInteger(uint32_t counter) const;
    float getRandomValue(uint32_t counter) const;

    Vec3 getGravity() const { return {0, -1, 0}; }

    /// Column by column; each draw stores it, and emitters measure their distance from it.
    void setInverseView(const float* matrix);
    Vec3 getCameraPosition() const;

    VyrnShaderProgram* getProgram() const { return mProgram; }
    /// Asks GL, since a program that is linked again may move them.
    Locations getLocations() const;

private:
    bool fillPool();
    bool fillRandomTables();
    void buildProgram();

    bool mInitialised = false;
    bool mEnabled = true;
    VyrnStl_Vector<VyrnParticleEmitter*> mEmitters;
    VyrnParticleEmitter* mCurrentEmitter = nullptr;
    VyrnBuffer<VyrnParticle> mPool;
    VyrnStl_Vector<VyrnParticle*> mFreeParticles;
    VyrnBuffer<uint32_t> mRandomIntegers;
    VyrnBuffer<float> mRandomValues;
    bool mClockStarted = false;
    uint64_t mClockStart = 0;
    double mTime = 0;
    float mInverseView[16] = {};
    VyrnParticleTexture mTexture;
    VyrnVertexShader* mVertexShader = nullptr;
    VyrnFragmentShader* mFragmentShader = nullptr;
    VyrnShaderProgram* mProgram = nullptr;
};
