#pragma once

class VyrnNode;

/// Borrows nodes that may be destroyed before it, as a skinned mesh its bones and a cluster the
/// meshes it deforms. It joins each node's users (`VyrnNode::addUser`), leaves them before it goes
/// itself, and hears from a node that goes first.
class VyrnNodeUser {
public:
    /// `node` is being destroyed and must not be reached again, not even through its base classes.
    virtual void forgetNode(const VyrnNode* node) = 0;

protected:
    ~VyrnNodeUser() = default;
};
