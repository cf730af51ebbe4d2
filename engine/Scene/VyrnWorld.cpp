/*
 * Extends a group's searches, reference listing, animation, duplication and loading to an active
 * camera and a background, which need not be among its children. Searches and listing take the
 * group first, then the camera, then the background, while animation adds only the background.
 * Duplication sets the camera link when the copy is made and can set it again when references are
 * updated.
 */
#include "Scene/VyrnWorld.h"

#include <algorithm>

#include "IO/VyrnLoader.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"

VyrnWorld::VyrnWorld() {
    setType(Object3DType::kWorld, "WORLD");
}

VyrnCamera* VyrnWorld::getActiveCamera() const {
    return static_cast<VyrnCamera*>(mActiveCamera.get());
}

void VyrnWorld::setActiveCamera(VyrnCamera* camera) {
    if (camera) {
        camera->requestRefresh();
    }
    mActiveCamera.set(camera);
}

void VyrnWorld::removeChild(VyrnNode* node) {
    VyrnGroup::removeChild(node);
    // Tested after the base call, so a node the world still holds stays the active camera.
    if (node && node == mActiveCamera.get() && !holds(node)) {
        mActiveCamera.set(nullptr);
    }
}

int32_t VyrnWorld::applyAnimation(int32_t worldTime) {
    const int32_t validity = VyrnGroup::applyAnimation(worldTime);
    // The shorter validity wins: 40 from the group and 25 from the background give 25.
    return mBackground ? std::min(validity, mBackground->applyAnimation(worldTime)) : validity;
}

VyrnObject3D* VyrnWorld::doFind(int32_t userID) {
    // With duplicate IDs, a match in the group hides one in the camera or background.
    if (VyrnObject3D* found = VyrnGroup::doFind(userID)) {
        return found;
    }
    VyrnObject3D* found = findIn(getActiveCamera(), userID);
    return found ? found : findIn(mBackground, userID);
}

void VyrnWorld::doFindAll(Object3DType type, VyrnObjectList& found) {
    VyrnGroup::doFindAll(type, found);
    findAllIn(getActiveCamera(), type, found);
    findAllIn(mBackground, type, found);
}

int32_t VyrnWorld::doGetReferences(VyrnObject3D** references) {
    int32_t count = VyrnGroup::doGetReferences(references);
    listReference(getActiveCamera(), references, count);
    listReference(mBackground, references, count);
    return count;
}

void VyrnWorld::passCameraTo(VyrnWorld* duplicate) const {
    duplicate->mActiveCamera.set(duplicateBelow(mActiveCamera.get(), duplicate));
}

VyrnObject3D* VyrnWorld::createDuplicate() {
    VyrnWorld* duplicate = duplicateOf(this);
    if (duplicate) {
        passCameraTo(duplicate);
        duplicate->mBackground = mBackground;
    }
    return duplicate;
}

void VyrnWorld::updateDuplicateReferences() {
    VyrnGroup::updateDuplicateReferences();
    auto* duplicate = static_cast<VyrnWorld*>(getDuplicatedInstance());
    if (!duplicate || !mActiveCamera.get()) {
        return;
    }
    // Searches from the copy's root, not just below the copy; finding nothing keeps the existing
    // link.
    if (VyrnNode* camera = duplicateBelow(mActiveCamera.get(), duplicate->getRoot())) {
        duplicate->mActiveCamera.set(camera);
    }
}

bool VyrnWorld::load(VyrnLoader* loader) {
    VyrnCamera* camera = nullptr;
    VyrnBackground* background = nullptr;
    if (!VyrnGroup::load(loader) || !loader->readOptional(camera) ||
        !loader->readOptional(background)) {
        return false;
    }
    // Reached only after all three reads succeed, so a failed read leaves the previous camera and
    // background set.
    setActiveCamera(camera);
    mBackground = background;
    return loader->ok();
}
