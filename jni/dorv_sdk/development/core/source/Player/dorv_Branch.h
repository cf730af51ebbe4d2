#pragma once

#include "Player/dorv_Repository.h"

/// An object's own place in the repository, removed with the object. Until it is opened, look-ups
/// give null and registrations fail. A copy starts unopened.
class dorv_Branch {
public:
    explicit dorv_Branch(dorv_ERepositoryScope scope = kScopeObject) : mScope(scope) {}
    dorv_Branch(const dorv_Branch& other) : mScope(other.mScope) {}
    dorv_Branch& operator=(const dorv_Branch&) { return *this; }
    ~dorv_Branch() { Close(); }

    /// Makes the branch below the current one, unless it is open; a player's branch goes below the
    /// root, so that it depends on no other player's scene. An owner that goes on to initialise
    /// children uses a dorv_BranchScope instead.
    void Open();
    /// Removes the branch and all below it.
    void Close();
    bool IsOpen() const { return mId != 0; }

    template <typename T>
    T* Get(const dorv_DataId<T>& id) const {
        return IsOpen() ? dorv_Repository::Instance()->GetData(mId, id) : nullptr;
    }

    template <typename T>
    bool Register(const dorv_DataId<T>& id, typename dorv_DataId<T>::Pointer data,
                  dorv_ERepositoryScope scope) const {
        return IsOpen() && dorv_Repository::Instance()->RegisterData(mId, id, data, scope);
    }

    template <typename T>
    void Unregister(const dorv_DataId<T>& id) const {
        if (IsOpen()) {
            dorv_Repository::Instance()->UnregisterData(mId, id);
        }
    }

    /// Tells the scene that this branch lies in, if any, to draw again.
    void NotifyGLChanges() const;

private:
    friend class dorv_BranchScope;

    dorv_ERepositoryScope mScope;
    vexo_uint32 mId = 0;
};

/// Opens a branch and keeps it current for its lifetime, so that the branches opened meanwhile lie
/// below it.
class dorv_BranchScope {
public:
    explicit dorv_BranchScope(dorv_Branch& branch);
    ~dorv_BranchScope();
    dorv_BranchScope(const dorv_BranchScope&) = delete;
    dorv_BranchScope& operator=(const dorv_BranchScope&) = delete;

private:
    bool mEntered = false;
};
