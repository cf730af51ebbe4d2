#pragma once

#include "Player/dorv_DataIds.h"
#include "Player/dorv_RepositoryNode.h"
#include "Player/dorv_Singleton.h"

/// Where the objects of a player find each other: a tree of branches that mirrors ownership, each
/// holding borrowed pointers by data id. A look-up climbs from the asker's branch to the root, so
/// that two scenes never see each other's data.
///
/// An unknown branch id makes every operation do nothing. Most code goes through dorv_Branch.
class dorv_Repository : public dorv_Singleton<dorv_Repository> {
public:
    /// Makes a child of the current branch, which becomes current. Returns its id, never one used
    /// before, or 0 when memory runs out.
    vexo_uint32 StartRegisterBranch(dorv_ERepositoryScope scope);
    /// Makes a child of the root and leaves the current branch as it is. Returns its id, or 0.
    vexo_uint32 RegisterTopBranch(dorv_ERepositoryScope scope);
    void StopRegisterBranch();
    /// When it returns true, GotoOriginalBranch must follow.
    bool GotoRegisteredBranch(vexo_uint32 branchId);
    void GotoOriginalBranch();
    /// Removes the branch and all below it.
    void UnregisterBranch(vexo_uint32 branchId);
    dorv_RepositoryNode* GetRoot() { return &mRoot; }

    /// Stores `data` in the nearest branch of that scope, from the given one upwards; false when
    /// there is none.
    template <typename T>
    bool RegisterData(vexo_uint32 branchId, const dorv_DataId<T>& id,
                      typename dorv_DataId<T>::Pointer data, dorv_ERepositoryScope scope) {
        return Store(branchId, id.value, data, scope);
    }

    /// The nearest non-null entry, or null.
    template <typename T>
    T* GetData(vexo_uint32 branchId, const dorv_DataId<T>& id) const {
        const dorv_RepositoryNode* holder = FindHolder(branchId, id.value);
        return holder != nullptr ? static_cast<T*>(holder->GetData(id.value)) : nullptr;
    }

    /// Removes the entry that GetData would find.
    template <typename T>
    void UnregisterData(vexo_uint32 branchId, const dorv_DataId<T>& id) {
        if (dorv_RepositoryNode* holder = FindHolder(branchId, id.value)) {
            holder->UnregisterData(id.value);
        }
    }

private:
    dorv_RepositoryNode* FindBranch(vexo_uint32 branchId) const;
    dorv_RepositoryNode* FindHolder(vexo_uint32 branchId, vexo_uint32 dataId) const;
    bool Store(vexo_uint32 branchId, vexo_uint32 dataId, void* data, dorv_ERepositoryScope scope);

    dorv_RepositoryNode mRoot;
    dorv_RepositoryNode* mCurrent = &mRoot;
    vexo_OldHash<vexo_uint32, dorv_RepositoryNode*> mBranches;
    vexo_uint32 mLastBranchId = 0;
    vexo_OldList<dorv_RepositoryNode*> mSavedBranches;
};
