/*
 * Turns the "scene" element into settings and, later, the model file into engine objects.
 * Deserialize must come first, because Preload builds its path, camera and image handling from the
 * members it fills. Preload then takes one of two routes, LoadM3G or LoadModel, and both must
 * leave mWorld set to succeed. Ownership is split three ways: the model record, mOwnedObjects for
 * objects outside it, and mHeldImages, which FreeModel leaves alone.
 */
#include <utility>

#include "Animation/VyrnModelInfo.h"
#include "Appearance/VyrnAppearance.h"
#include "Core/VyrnError.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/dorv_GeometryFactory.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Player/dorv_Errors.h"
#include "Player/dorv_Log.h"
#include "Player/dorv_Xml.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnBackground.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_SceneModel.h"
#include "vexo_PathUtils.h"
#include "vexo_TextUtils.h"
#include "vexo_XmlChildren.h"

namespace {

/// Where the camera of an "m3g" model is put.
constexpr Point3D<float> kM3GCameraPosition{0.0f, 49.0f, 141.0f};

// Callers skip the assignment when this is false, so the member keeps its earlier value or
// default.
bool isNumeric(const vexo_IxNode* node, const char* attribute) {
    return vexo_IsNumeric(node->GetAttribute(attribute));
}

/// Makes a fixed-function mesh show its texture as it is, without lighting.
void makeUnlit(const VyrnMesh& mesh) {
    VyrnAppearanceBase* first = mesh.getAppearance(0);
    // The type is checked before the cast below, and a mesh whose first appearance is of another
    // kind is left as it is.
    if (first == nullptr || first->getType() != Object3DType::kAppearance) {
        return;
    }
    auto* appearance = static_cast<VyrnAppearance*>(first);
    appearance->setMaterial(nullptr);
    if (VyrnTexture2D* texture = appearance->getTexture(0)) {
        texture->setBlending(VyrnTexture2D::kFuncReplace);
    }
}

} // namespace

dorv_Result dorv_SceneModel::Deserialize(vexo_IxNode* sceneNode) {
    VEXO_TRACE(kLogScene);
    if (sceneNode == nullptr || !sceneNode->HasNode()) {
        return dorv_OK;
    }
    const vexo_String modelFile = sceneNode->GetAttribute("scene_name");
    if (modelFile.empty()) {
        return dorv_FailAttributeNotValid("scene_name", "scene");
    }
    mModelFolder = vexo_GetPath(modelFile);
    mModelFile = vexo_GetShortFileName(modelFile);
    mThemesFileName = sceneNode->GetAttribute("themes_file_name");

    const dorv_Result result = ReadCamera(sceneNode);
    if (dorv_Failed(result)) {
        return result;
    }
    EnableIdleRenderingOptimization(dorv_ReadFlag(sceneNode, "idle_render_optimize"));
    mBackgroundEnabled = dorv_ReadFlag(sceneNode, "background_3d_enabled");
    mHoldImages = dorv_ReadFlag(sceneNode, "hold_model_images");
    return ReadExtraGeometry(sceneNode);
}

dorv_Result dorv_SceneModel::ReadCamera(const vexo_IxNode* sceneNode) {
    const vexo_String type = sceneNode->GetAttribute("main_camera_type");
    mUseDynamicCamera = type == "dynamic_camera";
    if (!mUseDynamicCamera && type != "built_in_camera") {
        return dorv_FailAttributeNotValid("main_camera_type", "scene");
    }
    // Without a numeric id the member stays negative, which FindModelCamera takes as "the first
    // camera will do".
    if (isNumeric(sceneNode, "main_camera_id")) {
        mMainCameraId = sceneNode->GetIntAttribute("main_camera_id");
    }
    if (!mUseDynamicCamera) {
        return dorv_OK;
    }
    // A dynamic camera is created, not looked up, and receives this number as its user ID, so here
    // the id is required.
    if (mMainCameraId < 0) {
        return dorv_FailAttributeNotValid("main_camera_id", "scene");
    }
    if (isNumeric(sceneNode, "near_plane")) {
        mNearPlane = sceneNode->GetFloatAttribute("near_plane");
    }
    if (isNumeric(sceneNode, "far_plane")) {
        mFarPlane = sceneNode->GetFloatAttribute("far_plane");
    }
    return dorv_OK;
}

dorv_Result dorv_SceneModel::ReadExtraGeometry(vexo_IxNode* sceneNode) {
    const vexo_XmlCursor section(sceneNode);
    if (section->ToFirstChild("extra_geometry") != vexo_OK) {
        return dorv_OK;
    }
    const dorv_GeometryFactory* factory = dorv_GeometryFactory::Instance();
    for (vexo_IxNode* node : vexo_XmlChildren(section.Get(), "geometry")) {
        dorv_IGeometryObject* object = factory->CreateGeometry(node->GetAttribute("type"));
        if (object == nullptr) {
            return dorv_CREATION_ERROR;
        }
        if (dorv_Succeeded(object->Deserialize(node))) {
            // The swap leaves in `object` whatever the table held under this id, and the dispose
            // below frees that. Of two geometries with id 7 the later one stays and the earlier
            // one is disposed. If Deserialize failed, no swap happens and the new object itself is
            // disposed.
            std::swap(mExtraGeometry[object->GetId()], object);
        }
        factory->DisposeGeometry(object);
    }
    return dorv_OK;
}

dorv_Result dorv_SceneModel::Preload(const vexo_String& content3dPath) {
    VEXO_TRACE(kLogScene);
    mGraphics = VyrnGraphics3D::Instance();
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    if (mGraphics == nullptr || loader == nullptr) {
        return dorv_FailEngine();
    }
    // The model record doubles as the "loaded" mark. FreeModel sets it back to null, so a failed
    // load is tried again on the next call instead of being reported as done.
    if (mModelInfo != nullptr) {
        return dorv_OK;
    }
    mModelPath = dorv_ResolvePath(content3dPath, mModelFolder);
    // The loader gets the folder here because both load routes pass it just the bare file name.
    if (!loader->setBaseDirectory(mModelPath.c_str())) {
        return dorv_FailLoadingModel(GetModelFilePath().c_str());
    }
    loader->setDropPixels(!mHoldImages);
    mModelInfo = new VyrnModelInfo;
    if (mModelInfo == nullptr) {
        return dorv_CREATION_ERROR;
    }

    // The engine's error code is sticky: an old one would fail this model, and one left by this
    // model would keep the active scene from being drawn.
    setLastError(kErrNone);
    const dorv_Result result = vexo_GetFileExtension(mModelFile) == "m3g" ? LoadM3G() : LoadModel();
    if (dorv_Failed(result)) {
        FreeModel();
    } else if (mHoldImages) {
        // Runs after a successful load, when the lists it searches are filled. An image that
        // cannot be held does not fail the load.
        HoldImages();
    }
    setLastError(kErrNone);
    return result;
}

vexo_String dorv_SceneModel::GetModelFilePath() const {
    return vexo_CreatePath(mModelPath, mModelFile);
}

// Creates an object and enters it in mOwnedObjects in one step. If the list cannot take it, the
// object is deleted and null returned, so a caller has one failure to check and nothing to clean
// up.
template <typename T>
T* dorv_SceneModel::MakeOwned() {
    T* object = new T;
    if (object != nullptr && !mOwnedObjects.push_back(object)) {
        delete std::exchange(object, nullptr);
    }
    return object;
}

dorv_Result dorv_SceneModel::LoadModel() {
    // A pending engine error fails the load even when the loader reports success, which is why
    // Preload clears the code beforehand.
    if (!VyrnMyLoader::Instance()->loadModel(mModelFile.c_str(), mModelInfo) || isErrorPending()) {
        return dorv_FailLoadingModel(GetModelFilePath().c_str());
    }
    if (mModelInfo->getRoot() == nullptr) {
        return dorv_FailModelBadFormat(GetModelFilePath().c_str());
    }
    mWorld = MakeOwned<VyrnWorld>();
    auto* background = MakeOwned<VyrnBackground>();
    // The root becomes a child of the world but still belongs to the model record, so it must not
    // go into mOwnedObjects, or FreeModel would delete it twice.
    if (mWorld == nullptr || background == nullptr || !mWorld->addChild(mModelInfo->getRoot())) {
        return dorv_CREATION_ERROR;
    }
    background->setColorClearEnable(mBackgroundEnabled);
    mWorld->setBackground(background);
    return SetUpCamera();
}

dorv_Result dorv_SceneModel::SetUpCamera() {
    VyrnCamera* camera = mUseDynamicCamera ? MakeOwned<VyrnCamera>() : FindModelCamera();
    if (camera == nullptr) {
        return dorv_FailCameraNotFound(mMainCameraId, GetModelFilePath().c_str());
    }
    if (mUseDynamicCamera) {
        camera->setUserID(mMainCameraId);
        // Near and far are the settings that count here. The field of view and aspect of 1 are
        // provisional until a call such as SetCameraFOVY, since OnViewPortChanged does not fit a
        // dynamic camera.
        camera->setPerspective(1.0f, 1.0f, mNearPlane, mFarPlane);
        mWorld->addChild(camera);
    }
    mWorld->setActiveCamera(camera);
    // Recorded once, before any fitting. FitCamera always starts from these values, so repeated
    // viewport changes do not build on one another, and a wide view gets the model's own field
    // back.
    mCameraAspect = camera->getAspectRatio();
    mCameraFOVY = camera->getFieldOfView();
    return dorv_OK;
}

VyrnCamera* dorv_SceneModel::FindModelCamera() const {
    VyrnStl_Vector<VyrnCamera*> cameras;
    VyrnMyLoader::getModelCameras(&mModelInfo->getObjects(), &cameras);
    for (VyrnCamera* camera : cameras) {
        // With a negative id the first camera in the list is returned. No match gives null, which
        // SetUpCamera reports as a missing camera.
        if (mMainCameraId < 0 || camera->getUserID() == mMainCameraId) {
            return camera;
        }
    }
    return nullptr;
}

dorv_Result dorv_SceneModel::LoadM3G() {
    // Everything read goes straight into mOwnedObjects, even when the load breaks off midway;
    // Preload then has FreeModel delete it. The model record stays unfilled on this route but
    // still marks the model as loaded.
    const bool loaded = VyrnMyLoader::Instance()->load(mModelFile.c_str(), &mOwnedObjects);
    if (mOwnedObjects.empty()) {
        return dorv_FailEngine();
    }
    if (!loaded) {
        return dorv_FailLoadingModel(GetModelFilePath().c_str());
    }
    for (VyrnObject3D* object : mOwnedObjects) {
        switch (object->getType()) {
            // If the list holds several worlds, the last one is used.
            case Object3DType::kWorld: mWorld = static_cast<VyrnWorld*>(object); break;
            case Object3DType::kMesh:
            case Object3DType::kSkinnedMesh: makeUnlit(*static_cast<VyrnMesh*>(object)); break;
            default: break;
        }
    }
    if (mWorld == nullptr) {
        return dorv_FailModelBadFormat(GetModelFilePath().c_str());
    }
    if (VyrnCamera* camera = GetCamera()) {
        camera->setTranslation(kM3GCameraPosition.x, kM3GCameraPosition.y, kM3GCameraPosition.z);
    }
    return dorv_OK;
}

void dorv_SceneModel::HoldImages() {
    if (!mHeldImages.empty()) {
        return;
    }
    // A second user keeps each image's record in the texture cache when the model goes.
    VyrnObjectList images;
    VyrnMyLoader::getObjectsByType(&mModelInfo->getObjects(), &images, Object3DType::kImage2D);
    VyrnMyLoader::getObjectsByType(&mOwnedObjects, &images, Object3DType::kImage2D);
    for (const VyrnObject3D* object : images) {
        const auto* image = static_cast<const VyrnImage2D*>(object);
        const vexo_String name = image->getFileName();
        // The table is keyed by file name, so two images from the same file are held once. Images
        // that did not come from a file cannot be loaded again by name and are passed over.
        if (!image->isFromFile() || mHeldImages.contains(name)) {
            continue;
        }
        VyrnImage2D* held = VyrnMyLoader::Instance()->loadImage(
            name.c_str(), kImageByExtension, image->getWidth(), image->getHeight());
        if (held != nullptr && !mHeldImages.insert(name, held)) {
            delete held;
        }
    }
}

void dorv_SceneModel::FreeHeldImages() {
    for (const auto& [name, image] : mHeldImages) {
        delete image;
    }
    mHeldImages.Clear();
}

void dorv_SceneModel::FreeModel() {
    // Cleared before the objects go, so that GetCamera returns null instead of reaching into a
    // deleted world. The list is emptied from the back and the model record is deleted last, so
    // the root outlives the world that has it as a child.
    mWorld = nullptr;
    while (!mOwnedObjects.empty()) {
        delete mOwnedObjects.back();
        mOwnedObjects.pop_back();
    }
    mOwnedObjects.reset();
    delete std::exchange(mModelInfo, nullptr);
}
