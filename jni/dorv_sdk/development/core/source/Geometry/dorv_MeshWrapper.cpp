/*
 * Shows images on a mesh through a private copy of its appearance, and picks and measures the mesh
 * on the screen. The first image makes `InitTexture2d` copy the loaded appearance, its material
 * and its compositing mode and add a new texture; later images only change what that texture
 * holds. `DestroyTexture2d` puts the loaded appearance back and deletes the copies.
 * `mLoadedAppearance` ties the two together: non-null means the copies exist or are being built.
 * Picking and measuring work without the private copy, but they need the world that `mBranch`
 * finds.
 */
#include "Geometry/dorv_MeshWrapper.h"

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnMaterial.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Geometry/dorv_ConvertFormat.h"
#include "Geometry/dorv_PickRay.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Player/dorv_DisplayState.h"
#include "Player/dorv_Log.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnRayIntersection.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "Shader/VyrnShaderAppearance.h"

namespace {

// The type check that the static_casts to `VyrnShaderAppearance` and `VyrnAppearance` in this file
// depend on.
bool isShaderAppearance(const VyrnAppearanceBase* appearance) {
    return appearance != nullptr && appearance->getType() == Object3DType::kShaderAppearance;
}

/// Whether a pick of the tree would reach the node: a group whose picking is off keeps every
/// node below it from being picked, as a scene's levels of detail rely on.
bool reachableByPicking(const VyrnNode* node) {
    // Starts at the parent, so the picking flag of the node itself is not looked at here.
    for (const VyrnNode* above = node->getParent(); above != nullptr; above = above->getParent()) {
        if (!above->isPickingEnabled()) {
            return false;
        }
    }
    return true;
}

// Needed after submesh 0 gets another appearance or its blending changes. Without a graphics
// instance there is no list to reset.
void resetRenderList() {
    if (VyrnGraphics3D* graphics = VyrnGraphics3D::Instance()) {
        graphics->getRenderingOrder().resetRenderList();
    }
}

void putOnMesh(VyrnMesh& mesh, VyrnAppearanceBase* appearance) {
    if (isShaderAppearance(appearance)) {
        mesh.setShaderAppearance(0, static_cast<VyrnShaderAppearance*>(appearance));
    } else {
        mesh.setAppearance(0, appearance);
    }
}

} // namespace

void dorv_MeshWrapper::SetMesh(VyrnMesh* mesh) {
    if (mesh == mMesh) {
        return;
    }
    // Must run while `mMesh` is still the old mesh, because that is the mesh that gets its loaded
    // appearance back. Setting the same mesh again returns earlier and so keeps the private copy.
    DestroyTexture2d();
    mMesh = mesh;
}

bool dorv_MeshWrapper::InitTexture2d() {
    if (mLoadedAppearance != nullptr) {
        return true;
    }
    VyrnAppearanceBase* loaded = dorv_VYRN_Utils::GetAppearance(mMesh, 0);
    if (loaded == nullptr) {
        return false;
    }
    // Set before the copying starts: both copy methods read it, and `DestroyTexture2d` returns at
    // once while it is null, so a failure halfway could not be cleaned up otherwise.
    mLoadedAppearance = loaded;
    mTexture = new VyrnTexture2D;
    if (!CopyAppearance() || !CopyCompositingMode() || mTexture == nullptr) {
        DestroyTexture2d();
        return false;
    }
    // Without a texture of its own the mesh takes the engine's default settings.
    if (const VyrnTexture2D* loadedTexture = dorv_VYRN_Utils::GetTexture2d(loaded, 0)) {
        mTexture->setBlending(loadedTexture->getBlending());
        mTexture->setWrapping(loadedTexture->getWrappingS(), loadedTexture->getWrappingT());
        mTexture->setFiltering(loadedTexture->getLevelFilter(), loadedTexture->getImageFilter());
    }
    // The copy gets its texture before it goes on the mesh, so a failure above leaves the mesh
    // with its loaded appearance throughout.
    dorv_VYRN_Utils::SetTexture2d(mAppearance, mTexture, 0);
    putOnMesh(*mMesh, mAppearance);
    resetRenderList();
    return true;
}

bool dorv_MeshWrapper::CopyAppearance() {
    // For a shader appearance the copy is complete here; `mMaterial` stays null, which the later
    // delete accepts.
    if (isShaderAppearance(mLoadedAppearance)) {
        mAppearance =
            dorv_VYRN_Utils::CopyAppearance(static_cast<VyrnShaderAppearance*>(mLoadedAppearance));
        return mAppearance != nullptr;
    }
    auto* loaded = static_cast<VyrnAppearance*>(mLoadedAppearance);
    VyrnAppearance* copy = dorv_VYRN_Utils::CopyAppearance(loaded);
    mAppearance = copy;
    if (copy == nullptr) {
        return false;
    }
    copy->setLayer(loaded->getLayer());
    if (VyrnMaterial* material = loaded->getMaterial()) {
        // A duplicate, so that the private appearance does not share its material with other
        // meshes. An appearance without a material is no failure.
        mMaterial = static_cast<VyrnMaterial*>(material->duplicate());
        if (mMaterial == nullptr) {
            return false;
        }
        copy->setMaterial(mMaterial);
    }
    return true;
}

bool dorv_MeshWrapper::CopyCompositingMode() {
    // Without a mode of its own the mesh is drawn with the renderer's default, and stays so.
    VyrnCompositingMode* loaded = mLoadedAppearance->getCompositingMode();
    if (loaded == nullptr) {
        return true;
    }
    // `BlendFor` changes the blending of this mode. On the loaded mode that change would reach
    // each mesh that shares it.
    mCompositingMode = static_cast<VyrnCompositingMode*>(loaded->duplicate());
    if (mCompositingMode == nullptr) {
        return false;
    }
    mAppearance->setCompositingMode(mCompositingMode);
    return true;
}

void dorv_MeshWrapper::DestroyTexture2d() {
    if (mLoadedAppearance == nullptr) {
        return;
    }
    // The loaded appearance returns to the mesh before the copy is deleted, so the mesh is not
    // left pointing at freed memory. After a failed `InitTexture2d` this sets the appearance the
    // mesh already has.
    if (mMesh != nullptr) {
        putOnMesh(*mMesh, mLoadedAppearance);
    }
    // Null when `CopyAppearance` itself failed; the other members may be null as well, depending
    // on how far the set-up came.
    if (mAppearance != nullptr) {
        dorv_VYRN_Utils::SetTexture2d(mAppearance, nullptr, 0);
        if (isShaderAppearance(mAppearance)) {
            static_cast<VyrnShaderAppearance*>(mAppearance)->removeShaderUniforms();
        }
        delete mAppearance;
    }
    // Deleted after the appearance that refers to them.
    delete mMaterial;
    delete mCompositingMode;
    if (mTexture != nullptr) {
        // The image is detached first because the wrapper did not create it; nothing in this class
        // deletes an image.
        mTexture->setImage(nullptr);
        delete mTexture;
    }
    // Clearing the members makes a second call do nothing, and lets the next image build a fresh
    // copy from whatever appearance the mesh has then.
    mLoadedAppearance = nullptr;
    mAppearance = nullptr;
    mMaterial = nullptr;
    mCompositingMode = nullptr;
    mTexture = nullptr;
    resetRenderList();
}

// Picks alpha blending for a transparent image and plain replacement for an opaque one. The render
// list is reset only on a real change, so a run of similar images does not cause a reset each
// time.
void dorv_MeshWrapper::BlendFor(const VyrnImage2D& image) {
    if (mCompositingMode == nullptr) {
        return;
    }
    const auto blending =
        image.isTransparent() ? VyrnCompositingMode::kAlpha : VyrnCompositingMode::kReplace;
    if (mCompositingMode->getBlending() != blending) {
        mCompositingMode->setBlending(blending);
        resetRenderList();
    }
}

void dorv_MeshWrapper::SetImage(VyrnImage2D* image) {
    if (image == nullptr || !InitTexture2d()) {
        return;
    }
    mTexture->setImage(image);
    BlendFor(*image);
}

void dorv_MeshWrapper::SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                                dorv_ImageFormat format) {
    if (pixels == nullptr || !InitTexture2d()) {
        return;
    }
    // New pixels overwrite the image that the texture already holds, so an image must have been
    // set through the other overload first. Width, height and engine format have to match exactly:
    // 256 by 128 pixels for a 256 by 256 image are ignored.
    const VyrnImage2D* image = mTexture->getImage();
    const VyrnImageBase::e_component_type engineFormat = dorv_ConvertFormat(format);
    if (image == nullptr || image->getWidth() != width || image->getHeight() != height ||
        image->getFormat() != engineFormat) {
        return;
    }
    BlendFor(*image);
    dorv_VYRN_Utils::SetImageBuffer(mAppearance, pixels, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), engineFormat, 0);
}

void dorv_MeshWrapper::SetVisible(bool visible) {
    if (mMesh != nullptr) {
        mMesh->setRenderingEnable(visible);
    }
}

bool dorv_MeshWrapper::IsVisible() const {
    return mMesh != nullptr && mMesh->isRenderingEnabled();
}

long dorv_MeshWrapper::GetId() const {
    return mMesh != nullptr ? mMesh->getUserID() : 0;
}

bool dorv_MeshWrapper::Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) {
    VEXO_TRACE(kLogPicking);
    const VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    // Comparing frame numbers leaves out meshes that were culled or hidden in the latest frame.
    // The walk up the parents comes last, as the tests before it are cheaper.
    if (mMesh == nullptr || result == nullptr || graphics == nullptr ||
        mMesh->getLastRenderedFrame() != graphics->getFrameNumber() || !reachableByPicking(mMesh)) {
        return false;
    }
    dorv_PickRay ray;
    if (!ray.Through(mBranch.Get(dorv_DATA_WORLD_3D_ID), x, y,
                     dorv_PickRay::kMissWithoutProjection)) {
        return false;
    }
    VyrnRayIntersection hit;
    if (!ray.Hit(mMesh, hit)) {
        return false;
    }
    // `result` is written only on a hit; each failing path above leaves it untouched.
    result->distance = hit.getDistance();
    result->u = hit.getTextureS(0);
    result->v = hit.getTextureT(0);
    return true;
}

bool dorv_MeshWrapper::GetObjectBoundingBox2D(vexo_Rect* rect) {
    VEXO_TRACE(kLogScreenRectangles);
    const VyrnWorld* world = mBranch.Get(dorv_DATA_WORLD_3D_ID);
    VyrnCamera* camera = world != nullptr ? world->getActiveCamera() : nullptr;
    if (mMesh == nullptr || rect == nullptr || camera == nullptr) {
        return false;
    }
    const VyrnVertexBuffer* vertices = mMesh->getVertexBuffer();
    // A mesh with vertices gets the box of its geometry. One without any gets an empty rectangle
    // at its projected translation, so it still has a place on the screen.
    if (vertices != nullptr && vertices->getVertexCount() > 0) {
        return dorv_VYRN_Utils::GetObjectBoundingBox2D(mMesh, camera, rect);
    }
    VyrnTransform toClip;
    if (!dorv_VYRN_Utils::GetViewProjection(camera, toClip)) {
        return false;
    }
    const Point3D<float>& origin = mMesh->getTranslation();
    float projected[2] = {};
    dorv_VYRN_Utils::Convert3dTo2d(origin.x, origin.y, origin.z, toClip.elements(), projected);
    const dorv_DisplayState* display = dorv_DisplayState::Instance();
    const auto halfWidth = static_cast<int32_t>(display->GetDisplayWidth() / 2);
    const auto halfHeight = static_cast<int32_t>(display->GetDisplayHeight() / 2);
    // Maps -1 to 1 onto the display: with a width of 800, a projected x of 0.5 gives 400 + 400 *
    // 0.5 = 600. The sum is made in double so that a point far off the screen cannot overflow an
    // integer before `saturate` narrows it.
    rect->x = saturate(halfWidth + static_cast<double>(halfWidth) * projected[0]);
    rect->y = saturate(halfHeight + static_cast<double>(halfHeight) * projected[1]);
    rect->width = 0;
    rect->height = 0;
    return true;
}
