/*
 * Builds models and clips on top of load. A model is the list that load fills plus a new group
 * over its top nodes; a clip is a list whose tracks find their targets in a model by user id. Info
 * records keep the loaded list themselves, while loadModelToWorld and loadCLIPFile use a local
 * list and delete its objects only on failure. The remaining functions filter a list or forward to
 * an info record after a null check.
 */
#include "IO/VyrnMyLoader.h"

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Animation/VyrnKeyframeSequence.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnLog.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"

namespace {

/// The world time until which a clip that is bound straight to a model stays active.
constexpr int32_t kBoundClipEnd = 100000000;

// Objects that are not nodes are passed over, and so are held nodes, which are reached through
// what holds them. Stops at the first node the group does not take.
bool addTopNodes(VyrnGroup& root, const VyrnObjectList& objects) {
    for (VyrnObject3D* object : objects) {
        VyrnNode* node = object->getNodeObject();
        if (node && !node->isHeld() && !root.addChild(node)) {
            return false;
        }
    }
    return true;
}

// A track's user id names the object it drives: a track with id 7 goes to whatever doFind(7)
// gives. A track without a target is left out and is no failure; the result is false only when
// that happens to every track, or when there are none.
bool bindClip(const VyrnObjectList& clip, VyrnObject3D& model,
              VyrnAnimationController& controller) {
    bool attached = false;
    for (VyrnObject3D* object : clip) {
        if (auto* sequence = dynamic_cast<VyrnKeyframeSequence*>(object)) {
            // Constant mode ends the sequence at its last key instead of starting over, whatever
            // the file asked for.
            sequence->setRepeatMode(kRepeatConstant);
        }
        auto* track = dynamic_cast<VyrnAnimationTrack*>(object);
        if (VyrnObject3D* target = track ? model.doFind(track->getUserID()) : nullptr) {
            // Has to come before addAnimationTrack, or the new track would be among those looked
            // at for removal.
            target->removeOldAnimationTracks(0);
            track->setController(&controller);
            target->addAnimationTrack(track);
            attached = true;
        }
    }
    return attached;
}

} // namespace

VyrnGroup* VyrnMyLoader::loadMYFile(const char* name, VyrnObjectList* objects) {
    // A file with a header and no records loads successfully but leaves an empty list, and so
    // gives null without an error code.
    if (!load(name, objects) || objects->empty()) {
        return nullptr;
    }
    auto* root = new VyrnGroup;
    if (!root || !addTopNodes(*root, *objects)) {
        // Only the group is deleted. The loaded objects stay in the caller's list, which owns
        // them.
        delete root;
        setLastError(kErrOutOfMemory);
        return nullptr;
    }
    return root;
}

bool VyrnMyLoader::loadModel(const char* name, VyrnModelInfo* model) {
    // The name is assigned last, so a record that is refused for being in use keeps the name it
    // had.
    if (!model || !model->isEmpty() || model->getRoot() || !model->mName.assign(name)) {
        VYRN_LOG_AT("VyrnMyLoader", "loadModel: no name or no root");
        return false;
    }
    model->mFolder = mBaseDirectory;
    // The root is null when the load failed. The steps below run all the same, over the objects
    // that were read, and the last line turns the missing root into false.
    model->setRoot(loadMYFile(name, &model->mObjects), true);
    model->markCurrentMesh();
    if (!model->indexObjects()) {
        model->setRoot(nullptr, false);
        return vyrnFail(kErrOutOfMemory);
    }
    return model->getRoot() != nullptr;
}

bool VyrnMyLoader::loadModelToWorld(VyrnWorld* world, const char* name) {
    VyrnObjectList objects;
    VyrnGroup* root = world ? loadMYFile(name, &objects) : nullptr;
    if (!root || !world->addChild(root)) {
        // With a null world nothing was loaded, so both deletions find nothing to do.
        delete root;
        deleteObjects(objects);
        return false;
    }
    VyrnStl_Vector<VyrnCamera*> cameras;
    getModelCameras(&objects, &cameras);
    // Setting each camera in turn leaves the last one active. Without cameras in the file the
    // world keeps the one it has.
    for (VyrnCamera* camera : cameras) {
        world->setActiveCamera(camera);
    }
    return true;
}

bool VyrnMyLoader::loadClip(const char* name, VyrnAnimInfo* clip) {
    // Capacity is tested rather than size, so a list that once had storage counts as used even
    // when it is empty.
    if (!clip || !clip->mName.empty() || clip->mObjects.capacity() > 0) {
        return VYRN_ASSERT("VyrnMyLoader", 0);
    }
    clip->mClip = {};
    clip->setBlendState(0);
    // The name stays after a failed load, so the check above refuses the record until it has been
    // cleared.
    if (!clip->mName.assign(name) || !load(name, &clip->mObjects)) {
        return false;
    }
    clip->measureDuration();
    return true;
}

bool VyrnMyLoader::loadCLIPFile(const char* name, const VyrnObjectList* model) {
    // The search for targets starts at the model's last object, so that one must exist.
    if (!model || model->empty() || !model->back()) {
        return false;
    }
    VyrnObjectList clip;
    auto* controller = load(name, &clip) ? new VyrnAnimationController : nullptr;
    // False from bindClip means that no track was added to the model, so nothing there refers to
    // the clip or the controller and both can be deleted.
    if (!controller || !bindClip(clip, *model->back(), *controller)) {
        delete controller;
        deleteObjects(clip);
        return false;
    }
    controller->setActiveInterval(0, kBoundClipEnd);
    return true;
}

uint32_t VyrnMyLoader::getModelCameras(const VyrnObjectList* objects,
                                       VyrnStl_Vector<VyrnCamera*>* found) {
    for (VyrnObject3D* object : *objects) {
        // Null entries, such as the two that VyrnLoader puts first in its lists, fail the cast and
        // are skipped.
        if (auto* camera = dynamic_cast<VyrnCamera*>(object)) {
            found->push_back(camera);
        }
    }
    return found->size();
}

uint32_t VyrnMyLoader::getObjectsByType(const VyrnObjectList* objects, VyrnObjectList* found,
                                        Object3DType type) {
    for (VyrnObject3D* object : *objects) {
        if (object && object->getType() == type) {
            found->push_back(object);
        }
    }
    return found->size();
}

float VyrnMyLoader::GetHeight(const VyrnModelInfo* model) {
    return model ? model->getHeight() : 0;
}

// Old tracks are always asked to go; the caller has no choice in it here.
bool VyrnMyLoader::connectClipToModel(VyrnModelInfo* model, VyrnAnimInfo* clip, int32_t worldTime,
                                      bool relative, bool loop, float speed) {
    return clip &&
           clip->connectClipToModel(model, worldTime, relative, loop, speed, /*removeOld=*/true);
}

bool VyrnMyLoader::connectBlendedClipToModel(VyrnModelInfo* model, VyrnAnimInfo* clip,
                                             int32_t worldTime, int32_t blendTime, bool loop,
                                             float speed) {
    return clip && clip->connectBlendedClipToModel(model, worldTime, blendTime, loop, speed);
}

bool VyrnMyLoader::disconnectClipFromModel(VyrnModelInfo* model, VyrnAnimInfo* clip) {
    return clip && clip->disconnectClipFromModel(model);
}

bool VyrnMyLoader::disconnectAllClipsFromModel(VyrnModelInfo* model) {
    return model && model->disconnectAllClipsFromModel();
}
