#pragma once

#include "vexo_OldHash.h"
#include "vexo_OldList.h"
#include "vexo_Types.h"

enum dorv_ERepositoryScope : vexo_int32 {
    kScopeObject = 0,
    kScopePlayer = 1,
    kScopeScene = 2,
};

/// One branch of the repository. It owns its children, which come from the native allocator, and
/// borrows its data.
class dorv_RepositoryNode {
public:
    dorv_RepositoryNode() = default;
    explicit dorv_RepositoryNode(dorv_RepositoryNode* parent);
    dorv_RepositoryNode(dorv_ERepositoryScope scope, vexo_uint32 id,
                        dorv_RepositoryNode* parent = nullptr);
    /// Copies the whole subtree, and becomes a further child of the same parent.
    dorv_RepositoryNode(const dorv_RepositoryNode& other);
    /// As the copy constructor. Neither branch may lie below the other.
    dorv_RepositoryNode& operator=(const dorv_RepositoryNode& other);
    virtual ~dorv_RepositoryNode();

    dorv_ERepositoryScope GetScope() const { return mScope; }
    void SetScope(dorv_ERepositoryScope scope) { mScope = scope; }
    vexo_uint32 GetId() const { return mId; }
    void SetId(vexo_uint32 id) { mId = id; }

    dorv_RepositoryNode* GetParent() const { return mParent; }
    void SetParent(dorv_RepositoryNode* parent);
    vexo_uint32 GetChildrenCount() const { return mChildren.size(); }
    /// Null past the last child.
    dorv_RepositoryNode* GetChild(vexo_uint32 index) const;
    void AddChild(dorv_RepositoryNode* child);
    /// Hands the child back to the caller.
    void RemoveChild(dorv_RepositoryNode* child);
    /// Deletes every child with its subtree.
    void CleanChildren();
    /// True when `ancestor` is `branch` or lies above it.
    static bool AreParentChild(const dorv_RepositoryNode* ancestor,
                               const dorv_RepositoryNode* branch);

    /// Looks in this branch only; null when absent.
    void* GetData(vexo_uint32 dataId) const;
    void RegisterData(vexo_uint32 dataId, void* data);
    void UnregisterData(vexo_uint32 dataId);

private:
    void CopyContents(const dorv_RepositoryNode& other);

    dorv_ERepositoryScope mScope = kScopeObject;
    vexo_uint32 mId = 0;
    vexo_OldList<dorv_RepositoryNode*> mChildren;
    dorv_RepositoryNode* mParent = nullptr;
    vexo_OldHash<vexo_uint32, void*> mData;
};
