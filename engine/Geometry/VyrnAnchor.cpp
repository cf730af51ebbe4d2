#include "Geometry/VyrnAnchor.h"

#include "IO/VyrnMyLoader.h"

VyrnAnchor::VyrnAnchor() {
    setType(Object3DType::kAnchor, "VYRN_ANCHOR");
}

bool VyrnAnchor::loadMy(VyrnMyLoader* loader) {
    // The node part alone: the anchor's value comes before its children.
    if (!VyrnNode::loadMy(loader)) {
        return false;
    }
    mAnchorValue = loader->stream().loadInt32();
    return loader->ok() && loadChildren(loader);
}
