#include "HostileInput.h"

#include <array>
#include <climits>
#include <cstdio>

#include "Animation/VyrnAnimInfo.h"
#include "Animation/VyrnModelInfo.h"
#include "Core/VyrnError.h"
#include "HostileScene.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Math/VyrnTransform.h"
#include "ModelWriter/ModelFile.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnRayIntersection.h"

namespace {

struct KindName {
    InputKind kind;
    const char* name;
};

constexpr std::array<KindName, 11> kKindNames = {{
    {InputKind::kModel, "model"},
    {InputKind::kClip, "clip"},
    {InputKind::kM3G, "m3g"},
    {InputKind::kPng, "png"},
    {InputKind::kJpeg, "jpeg"},
    {InputKind::kBmp, "bmp"},
    {InputKind::kTga, "tga"},
    {InputKind::kPvr, "pvr"},
    {InputKind::kScene, "scene"},
    {InputKind::kThemes, "themes"},
    {InputKind::kItems, "items"},
}};

/// The user ids of the groups that a clip may move, and of their parent.
constexpr uint32_t kClipRootId = 1;
constexpr uint32_t kClipTargetIds[] = {2, 3, 4};

/// Times around the start, far from it and across the wrap of the 32-bit world time.
constexpr int32_t kTimes[] = {0, 1, 499, 1000, 123457, INT32_MAX - 1, INT32_MIN, -1};

std::string fileName(InputKind kind) {
    switch (kind) {
        case InputKind::kModel: return "input.my";
        case InputKind::kClip: return "input.clp";
        case InputKind::kM3G: return "input.m3g";
        case InputKind::kPng: return "input.png";
        case InputKind::kJpeg: return "input.jpg";
        case InputKind::kBmp: return "input.bmp";
        case InputKind::kTga: return "input.tga";
        case InputKind::kPvr: return "input.pvr";
        case InputKind::kScene:
        case InputKind::kThemes:
        case InputKind::kItems: break;
    }
    return "input";
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    // Truncating a file makes some file systems flush it; a new one costs nothing.
    std::remove(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

/// Draws and picks a subtree from a camera of our own, five units up the z axis.
void drawAndPick(VyrnGroup* root) {
    VyrnCamera* camera = new VyrnCamera;
    camera->setPerspective(60, 1, 0.5f, 100);
    VyrnTransform eye;
    eye.postTranslate(0, 0, 5);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->setDeviceDimensions(64, 64);
    graphics->setCamera(camera, &eye);
    graphics->render(root, nullptr);
    graphics->forgetCamera(camera);
    VyrnRayIntersection hit;
    root->pick(-1, 0, 0, 5, 0, 0, -1, &hit);
    root->pick(-1, 0.3f, -0.2f, 5, 0.1f, 0.05f, -1, nullptr);
    delete camera;
}

bool runModel(const char* name) {
    VyrnModelInfo model;
    if (!VyrnMyLoader::Instance()->loadModel(name, &model) || !model.getRoot()) {
        return false;
    }
    VyrnGroup* root = model.getRoot();
    for (const int32_t time : kTimes) {
        root->update(time);
        setLastError(kErrNone);
        drawAndPick(root);
        setLastError(kErrNone);
    }
    model.getHeight();
    return true;
}

/// A root over one group for each target id, as a clip's model would be.
bool loadClipModel(const std::string& folder, VyrnModelInfo* model) {
    ModelFile file;
    GroupRecord root;
    root.userId = kClipRootId;
    for (const uint32_t id : kClipTargetIds) {
        GroupRecord target;
        target.userId = id;
        root.children.push_back(file.add(target));
    }
    file.add(root);
    file.save(folder + "clip-model.my");
    return VyrnMyLoader::Instance()->loadModel("clip-model.my", model);
}

bool runClip(const char* name, const std::string& folder) {
    VyrnModelInfo model;
    if (!loadClipModel(folder, &model)) {
        return false;
    }
    VyrnAnimInfo* clip = VyrnAnimInfo::createFromFile(name);
    bool played = false;
    if (clip) {
        for (const bool blended : {false, true}) {
            const bool connected = blended
                                       ? clip->connectBlendedClipToModel(&model, 0, 100, true, 1.5f)
                                       : clip->connectClipToModel(&model, 0, false, true, 1, true);
            played |= connected;
            for (const int32_t time : kTimes) {
                if (connected) {
                    model.getRoot()->update(time);
                }
            }
            clip->disconnectClipFromModel(&model);
            setLastError(kErrNone);
        }
        delete clip;
    }
    model.free();
    return played;
}

bool runM3G(const char* name) {
    VyrnObjectList objects;
    const bool loaded = VyrnLoader::Instance()->load(name, &objects);
    setLastError(kErrNone);
    for (VyrnObject3D* object : objects) {
        if (object) {
            for (const int32_t time : kTimes) {
                object->animate(time);
            }
        }
    }
    setLastError(kErrNone);
    deleteObjects(objects);
    return loaded;
}

/// Decoded files are named in full; stored ones, .pvr among them, are found in the base directory.
bool runImage(const std::string& path, eImageType type) {
    VyrnImage2D* image = VyrnMyLoader::Instance()->loadImage(path.c_str(), type);
    const bool decoded = image != nullptr;
    delete image;
    return decoded;
}

} // namespace

const char* inputKindName(InputKind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return nullptr;
}

bool inputKindFromName(const std::string& name, InputKind* kind) {
    for (const KindName& entry : kKindNames) {
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

bool runsInPlayer(InputKind kind) {
    return kind == InputKind::kScene || kind == InputKind::kThemes || kind == InputKind::kItems;
}

bool runHostileInput(InputKind kind, const uint8_t* data, size_t size, const std::string& folder) {
    if (runsInPlayer(kind)) {
        return runHostileScene(kind, data, size, folder);
    }
    const std::string name = fileName(kind);
    if (!writeFile(folder + name, data, size)) {
        return false;
    }
    VyrnMyLoader::Instance()->setBaseDirectory(folder.c_str());
    VyrnLoader::Instance()->setPath(folder.substr(0, folder.size() - 1).c_str());
    const bool accepted = [&] {
        switch (kind) {
            case InputKind::kModel: return runModel(name.c_str());
            case InputKind::kClip: return runClip(name.c_str(), folder);
            case InputKind::kM3G: return runM3G(name.c_str());
            case InputKind::kPng: return runImage(folder + name, kImagePng);
            case InputKind::kJpeg: return runImage(folder + name, kImageJpeg);
            case InputKind::kBmp: return runImage(folder + name, kImageBmp);
            case InputKind::kTga: return runImage(folder + name, kImageTga);
            case InputKind::kPvr: return runImage(name, kImagePvr);
            case InputKind::kScene:
            case InputKind::kThemes:
            case InputKind::kItems: break;
        }
        return false;
    }();
    setLastError(kErrNone);
    return accepted;
}
