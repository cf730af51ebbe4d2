#pragma once

#include "Scene/VyrnNodeUser.h"

/// A reference to a node that its holder keeps without owning it, as a world its active camera: a
/// node that is deleted first leaves the link naming nothing, and a link that goes leaves the
/// node's users.
class VyrnNodeLink final : public VyrnNodeUser {
public:
    VyrnNodeLink() = default;
    ~VyrnNodeLink() { set(nullptr); }
    VyrnNodeLink(const VyrnNodeLink&) = delete;
    VyrnNodeLink& operator=(const VyrnNodeLink&) = delete;

    VyrnNode* get() const { return mNode; }
    /// Names `node`, or nothing for null. False, naming nothing, when memory runs out.
    bool set(VyrnNode* node);

    void forgetNode(const VyrnNode* node) override;

private:
    VyrnNode* mNode = nullptr;
};
