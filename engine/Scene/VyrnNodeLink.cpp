/*
 * Moves a link between nodes: it leaves the old node's users before joining the new one's, and
 * sets mNode only once joined.
 */
#include "Scene/VyrnNodeLink.h"

#include "Scene/VyrnNode.h"

bool VyrnNodeLink::set(VyrnNode* node) {
    if (node == mNode) {
        return true;
    }
    if (mNode) {
        mNode->removeUser(this);
        mNode = nullptr;
    }
    if (node && !node->addUser(this)) {
        return false;
    }
    mNode = node;
    return true;
}

void VyrnNodeLink::forgetNode(const VyrnNode* node) {
    if (node == mNode) {
        mNode = nullptr;
    }
}
