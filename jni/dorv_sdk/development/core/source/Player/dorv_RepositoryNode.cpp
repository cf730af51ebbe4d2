#include "Player/dorv_RepositoryNode.h"

dorv_RepositoryNode::dorv_RepositoryNode(dorv_RepositoryNode* parent) {
    SetParent(parent);
}

dorv_RepositoryNode::dorv_RepositoryNode(dorv_ERepositoryScope scope, vexo_uint32 id,
                                         dorv_RepositoryNode* parent)
    : mScope(scope), mId(id) {
    SetParent(parent);
}

dorv_RepositoryNode::dorv_RepositoryNode(const dorv_RepositoryNode& other) {
    *this = other;
}

dorv_RepositoryNode& dorv_RepositoryNode::operator=(const dorv_RepositoryNode& other) {
    if (this != &other) {
        CopyContents(other);
        SetParent(other.mParent);
    }
    return *this;
}

dorv_RepositoryNode::~dorv_RepositoryNode() {
    CleanChildren();
    SetParent(nullptr);
}

void dorv_RepositoryNode::CopyContents(const dorv_RepositoryNode& other) {
    CleanChildren();
    mScope = other.mScope;
    mId = other.mId;
    mData = other.mData;
    for (const dorv_RepositoryNode* child : other.mChildren) {
        if (auto* copy = NativeNew<dorv_RepositoryNode>(this)) {
            copy->CopyContents(*child);
        }
    }
}

void dorv_RepositoryNode::SetParent(dorv_RepositoryNode* parent) {
    if (parent == mParent) {
        return;
    }
    if (mParent != nullptr) {
        mParent->mChildren.remove(this);
    }
    mParent = parent;
    if (mParent != nullptr) {
        mParent->mChildren.push_back(this);
    }
}

dorv_RepositoryNode* dorv_RepositoryNode::GetChild(vexo_uint32 index) const {
    for (dorv_RepositoryNode* child : mChildren) {
        if (index-- == 0) {
            return child;
        }
    }
    return nullptr;
}

void dorv_RepositoryNode::AddChild(dorv_RepositoryNode* child) {
    if (child != nullptr) {
        child->SetParent(this);
    }
}

void dorv_RepositoryNode::RemoveChild(dorv_RepositoryNode* child) {
    if (child != nullptr && child->mParent == this) {
        child->SetParent(nullptr);
    }
}

void dorv_RepositoryNode::CleanChildren() {
    // A child takes itself off the list as it goes.
    while (!mChildren.empty()) {
        NativeDelete(mChildren.front());
    }
}

bool dorv_RepositoryNode::AreParentChild(const dorv_RepositoryNode* ancestor,
                                         const dorv_RepositoryNode* branch) {
    while (branch != nullptr && branch != ancestor) {
        branch = branch->mParent;
    }
    return branch != nullptr;
}

void* dorv_RepositoryNode::GetData(vexo_uint32 dataId) const {
    return mData.find(dataId);
}

void dorv_RepositoryNode::RegisterData(vexo_uint32 dataId, void* data) {
    mData[dataId] = data;
}

void dorv_RepositoryNode::UnregisterData(vexo_uint32 dataId) {
    mData.remove(dataId);
}
