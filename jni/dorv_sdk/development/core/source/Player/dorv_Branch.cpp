/*
 * Ties a place in the repository to its owner's lifetime through an id that is 0 while closed.
 * Opening pairs the start of a registration with its stop, whereas a scope enters the branch and
 * goes back on destruction.
 */
#include "Player/dorv_Branch.h"

#include <utility>

#include "Scene/dorv_IGLChangesObserver.h"

void dorv_Branch::Open() {
    if (IsOpen()) {
        return;
    }
    dorv_Repository* repository = dorv_Repository::Instance();
    if (mScope == kScopePlayer) {
        mId = repository->RegisterTopBranch(mScope);
        return;
    }
    mId = repository->StartRegisterBranch(mScope);
    if (IsOpen()) {
        repository->StopRegisterBranch();
    }
}

void dorv_Branch::Close() {
    if (IsOpen()) {
        // The id is cleared before the call, so a nested or repeated Close does nothing.
        dorv_Repository::Instance()->UnregisterBranch(std::exchange(mId, 0));
    }
}

void dorv_Branch::NotifyGLChanges() const {
    if (dorv_IGLChangesObserver* observer = Get(dorv_DATA_GL_CHANGES_OBSERVER_ID)) {
        observer->NotifyGLChanges();
    }
}

dorv_BranchScope::dorv_BranchScope(dorv_Branch& branch) {
    branch.Open();
    mEntered = dorv_Repository::Instance()->GotoRegisteredBranch(branch.mId);
}

dorv_BranchScope::~dorv_BranchScope() {
    // Only an entry that succeeded is undone.
    if (mEntered) {
        dorv_Repository::Instance()->GotoOriginalBranch();
    }
}
