#pragma once

#include "vexo_NativeAllocator.h"

/// Base of the objects that all players share. T is made on first use, from the native allocator,
/// and lives until the last player is deleted.
template <typename T>
class dorv_Singleton {
public:
    static T* Instance() {
        if (sInstance == nullptr) {
            sInstance = NativeNew<T>();
        }
        return sInstance;
    }

    static void ReleaseInstance() {
        NativeDelete(sInstance);
        sInstance = nullptr;
    }

    dorv_Singleton(const dorv_Singleton&) = delete;
    dorv_Singleton& operator=(const dorv_Singleton&) = delete;

protected:
    dorv_Singleton() = default;
    ~dorv_Singleton() = default;

private:
    static inline T* sInstance = nullptr;
};
