#include "Player/dorv_Repository.h"

#include <utility>

vexo_uint32 dorv_Repository::StartRegisterBranch(dorv_ERepositoryScope scope) {
    auto* branch = NativeNew<dorv_RepositoryNode>(scope, mLastBranchId + 1, mCurrent);
    if (branch == nullptr || !mBranches.insert(branch->GetId(), branch)) {
        NativeDelete(branch);
        return 0;
    }
    mCurrent = branch;
    return ++mLastBranchId;
}

vexo_uint32 dorv_Repository::RegisterTopBranch(dorv_ERepositoryScope scope) {
    dorv_RepositoryNode* current = std::exchange(mCurrent, &mRoot);
    const vexo_uint32 id = StartRegisterBranch(scope);
    mCurrent = current;
    return id;
}

void dorv_Repository::StopRegisterBranch() {
    if (mCurrent != &mRoot) {
        mCurrent = mCurrent->GetParent();
    }
}

bool dorv_Repository::GotoRegisteredBranch(vexo_uint32 branchId) {
    dorv_RepositoryNode* branch = FindBranch(branchId);
    if (branch == nullptr || !mSavedBranches.push_back(mCurrent)) {
        return false;
    }
    mCurrent = branch;
    return true;
}

void dorv_Repository::GotoOriginalBranch() {
    if (!mSavedBranches.empty()) {
        mCurrent = mSavedBranches.back();
        mSavedBranches.pop_back();
    }
}

void dorv_Repository::UnregisterBranch(vexo_uint32 branchId) {
    dorv_RepositoryNode* branch = FindBranch(branchId);
    if (branch == nullptr) {
        return;
    }
    while (const dorv_RepositoryNode* child = branch->GetChild(0)) {
        UnregisterBranch(child->GetId());
    }
    if (mCurrent == branch) {
        mCurrent = branch->GetParent();
    }
    for (dorv_RepositoryNode*& saved : mSavedBranches) {
        if (saved == branch) {
            saved = branch->GetParent();
        }
    }
    mBranches.remove(branchId);
    NativeDelete(branch);
}

dorv_RepositoryNode* dorv_Repository::FindBranch(vexo_uint32 branchId) const {
    return mBranches.find(branchId);
}

dorv_RepositoryNode* dorv_Repository::FindHolder(vexo_uint32 branchId, vexo_uint32 dataId) const {
    dorv_RepositoryNode* branch = FindBranch(branchId);
    while (branch != nullptr && branch->GetData(dataId) == nullptr) {
        branch = branch->GetParent();
    }
    return branch;
}

bool dorv_Repository::Store(vexo_uint32 branchId, vexo_uint32 dataId, void* data,
                            dorv_ERepositoryScope scope) {
    dorv_RepositoryNode* branch = FindBranch(branchId);
    while (branch != nullptr && branch->GetScope() != scope) {
        branch = branch->GetParent();
    }
    if (branch == nullptr) {
        return false;
    }
    branch->RegisterData(dataId, data);
    return true;
}
