#pragma once

#include "Core/VyrnMemory.h"

/// Base of the engine-wide services. Each lives in the engine's own memory unit, whichever unit is
/// current when it is first asked for.
template <typename T>
class VyrnSingleton : public VyrnAllocated {
public:
    /// Makes the service on first use; its Init already finds the instance. Null only when the
    /// engine is not installed or out of memory.
    static T* Instance() { return sInstance ? sInstance : create(); }

    /// Null when the service does not exist. For destructors, which may run during shut-down.
    static T* existing() { return sInstance; }

    /// Runs Destroy, then deletes the service unless Destroy already did.
    static void release() {
        if (!sInstance) {
            return;
        }
        EngineUnitScope engineUnit;
        static_cast<VyrnSingleton*>(sInstance)->Destroy();
        if (sInstance) {
            delete static_cast<VyrnSingleton*>(sInstance);
        }
    }

    VyrnSingleton(const VyrnSingleton&) = delete;
    VyrnSingleton& operator=(const VyrnSingleton&) = delete;
    virtual ~VyrnSingleton() { sInstance = nullptr; }

    virtual void Init() {}
    virtual void Destroy() {}

protected:
    VyrnSingleton() = default;

private:
    static T* create() {
        EngineUnitScope engineUnit;
        sInstance = new T;
        if (sInstance) {
            static_cast<VyrnSingleton*>(sInstance)->Init();
        }
        return sInstance;
    }

    static inline T* sInstance = nullptr;
};
