#pragma once

#include "Geometry/dorv_IGeometryObject.h"
#include "Player/dorv_Branch.h"

class VyrnAppearanceBase;
class VyrnCompositingMode;
class VyrnMaterial;
class VyrnMesh;
class VyrnTexture2D;

/// A mesh of the model as a geometry object. Meshes often share their appearance, so the first
/// image gives submesh 0 a private copy, which lasts until the mesh is let go.
class dorv_MeshWrapper : public dorv_IGeometryObject {
public:
    dorv_MeshWrapper() = default;
    ~dorv_MeshWrapper() override { DestroyTexture2d(); }
    dorv_MeshWrapper(const dorv_MeshWrapper&) = delete;
    dorv_MeshWrapper& operator=(const dorv_MeshWrapper&) = delete;

    /// Always fails: the scene model makes wrappers for its meshes.
    dorv_Result Deserialize(vexo_IxNode* /*node*/) override { return dorv_ERROR; }
    void Init() override { mBranch.Open(); }

    /// Borrows the mesh, and leaves the previous one as it was loaded.
    void SetMesh(VyrnMesh* mesh);
    void ReleaseResources() override { SetMesh(nullptr); }

    /// Puts the private appearance in place, once. False for a mesh that has no appearance, and
    /// when memory runs out.
    bool InitTexture2d();
    void DestroyTexture2d();

    void SetImage(VyrnImage2D* image) override;
    void SetImage(const vexo_uint8* pixels, vexo_int32 width, vexo_int32 height,
                  dorv_ImageFormat format) override;
    /// A mesh shows RGB images only.
    void EnableYCrCbConvert(bool /*enable*/) override {}

    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    long GetId() const override;

    /// Hits only a mesh that was drawn in the latest frame.
    bool Pick(vexo_int32 x, vexo_int32 y, dorv_PickResult* result) override;
    bool GetObjectBoundingBox2D(vexo_Rect* rect) override;

private:
    bool CopyAppearance();
    bool CopyCompositingMode();
    void BlendFor(const VyrnImage2D& image);

    VyrnMesh* mMesh = nullptr;
    /// Set while the private copy is on the mesh.
    VyrnAppearanceBase* mLoadedAppearance = nullptr;
    /// These four are the wrapper's own.
    VyrnAppearanceBase* mAppearance = nullptr;
    VyrnMaterial* mMaterial = nullptr;
    VyrnCompositingMode* mCompositingMode = nullptr;
    VyrnTexture2D* mTexture = nullptr;
    dorv_Branch mBranch;
};
