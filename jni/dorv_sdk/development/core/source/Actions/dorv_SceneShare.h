#pragma once

#include "Player/dorv_Branch.h"
#include "vexo_NativeAllocator.h"

/// A share in the one T of a scene. The first share to be taken makes it, and the last to be
/// destroyed deletes it. A copy has taken none.
template <typename T>
class dorv_SceneShare {
public:
    dorv_SceneShare() = default;
    dorv_SceneShare(const dorv_SceneShare&) {}
    dorv_SceneShare& operator=(const dorv_SceneShare&) { return *this; }

    ~dorv_SceneShare() {
        if (mShared && --mShared->users == 0) {
            mBranch.Unregister(kId);
            NativeDelete(mShared);
        }
    }

    /// A branch of the scene must be current. Does nothing the second time.
    void Take() {
        if (mShared) {
            return;
        }
        mBranch.Open();
        mShared = mBranch.Get(kId);
        if (!mShared) {
            mShared = NativeNew<Shared>();
            mBranch.Register(kId, mShared, kScopeScene);
        }
        if (mShared) {
            ++mShared->users;
        }
    }

    /// Null until the share is taken.
    T* Get() const { return mShared ? &mShared->object : nullptr; }

private:
    struct Shared {
        T object;
        vexo_uint32 users = 0;
    };

    static inline const dorv_DataId<Shared> kId{};

    dorv_Branch mBranch;
    Shared* mShared = nullptr;
};
