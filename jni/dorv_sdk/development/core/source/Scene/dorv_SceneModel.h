#pragma once

#include "Player/dorv_Branch.h"
#include "Player/dorv_DisplayStateObserver.h"
#include "Player/dorv_ISerializable.h"
#include "Player/dorv_MathVector3D.h"
#include "Player/dorv_RenderCallbackList.h"
#include "Scene/VyrnObject3D.h"
#include "Scene/dorv_IGLChangesObserver.h"
#include "Scene/dorv_Theme.h"
#include "vexo_String.h"

class VyrnCamera;
class VyrnGraphics3D;
class VyrnGroup;
class VyrnImage2D;
class VyrnModelInfo;
class VyrnNode;
class dorv_AnimationPlayer;

/// The 3D side of a scene: it loads the model, sets up camera and background, publishes the tables
/// through which others find the model's objects, and draws.
///
/// The scene's memory unit must be current for everything that may reach the engine's allocator.
class dorv_SceneModel : public dorv_ISerializable,
                        public dorv_DisplayStateObserver,
                        public dorv_IGLChangesObserver {
public:
    dorv_SceneModel() = default;
    ~dorv_SceneModel() override { Destroy(); }
    dorv_SceneModel(const dorv_SceneModel&) = delete;
    dorv_SceneModel& operator=(const dorv_SceneModel&) = delete;

    /// Reads the model's attributes of the "scene" element, and its extra geometry.
    dorv_Result Deserialize(vexo_IxNode* sceneNode) override;
    /// Loads the model unless it is loaded. After a failure nothing of it is left.
    dorv_Result Preload(const vexo_String& content3dPath);
    /// The scene's branch must be current the first time.
    dorv_Result Init();
    /// Gives up the model; the next Init loads it again.
    void ReleaseResources();
    void Destroy();

    /// Applies the clips and, when `render` is set, draws. With idle rendering optimised it does so
    /// only for the three ticks that follow a change.
    void RenderScene(bool render);
    void NotifyGLChanges() override { mFramesToRender = kFramesAfterChange; }
    void RefreshGLContext() { NotifyGLChanges(); }
    void EnableIdleRenderingOptimization(bool enable);
    bool IsIdleRenderingOptimizationEnabled() const { return mIdleRenderingOptimized; }
    /// A built-in camera keeps its horizontal extent when the viewport becomes narrower.
    void OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                           const vexo_Rect& viewport) override;

    bool IsLoadedImagesHeld() const { return mHoldImages; }
    /// The folder of the model file, where its clips and images lie too.
    const vexo_String& GetModelPath() const { return mModelPath; }
    /// Null while the model is not loaded.
    VyrnModelInfo* GetModelInfo() const { return mModelInfo; }
    /// Null while the model is not initialised.
    dorv_AnimationPlayer* GetPlayer() const { return mPlayer; }
    const dorv_Theme& GetTheme() const { return mTheme; }
    bool SetTheme(const vexo_String& name);

    /// Degrees; -1 without a camera.
    float GetCameraFOVY() const;
    void SetCameraFOVY(float fovy);
    /// Lasts until the model is released.
    dorv_Result RegisterRenderCallback(const DORV_RenderCallback& callback);

    /// Whoever moves an object sets this, so that the next query brings the world up to date.
    void SetWorldTransformUpdate(bool stale) { mTransformsStale = stale; }
    /// The queries and moves of the flat interface.
    dorv_Result GetObjectWorldTransform(int id, float* matrix);
    dorv_Result GetObjectMvpMatrix(int id, float* matrix);
    dorv_Result GetObjectCenter3D(int id, dorv_MathVector3D& center);
    dorv_Result GetObjectBoundingBox2D(int id, vexo_Rect* rect);
    dorv_Result SetRotationObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result RotateObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result TransformObject3D(int id, const float* matrix);
    /// The object's record, made on first use and kept until the model is released; null when
    /// memory runs out.
    dorv_TransformationState* GetTransformationState(int id);
    /// Whether the texel at (u, v) of the mesh's first texture lies in `rect`, edges included.
    bool IsRectOnTextureHit(unsigned long meshId, float u, float v, vexo_Rect rect);

private:
    static constexpr int kFramesAfterChange = 3;

    struct TextureHit {
        unsigned long meshId = 0;
        float u = 0.0f;
        float v = 0.0f;
        vexo_int32 x = 0;
        vexo_int32 y = 0;
    };

    static void RenderCallback(VyrnObject3D* object, void* record);

    dorv_Result ReadCamera(const vexo_IxNode* sceneNode);
    dorv_Result ReadExtraGeometry(vexo_IxNode* sceneNode);

    vexo_String GetModelFilePath() const;
    dorv_Result LoadModel();
    dorv_Result LoadM3G();
    dorv_Result SetUpCamera();
    VyrnCamera* FindModelCamera() const;
    template <typename T>
    T* MakeOwned();
    void HoldImages();
    void FreeHeldImages();
    void FreeModel();

    dorv_Result InitTables();
    void CollectMeshes(VyrnGroup& group);
    void DrawFrame(vexo_time_t now);
    VyrnCamera* GetCamera() const;
    void FitCamera(float aspect);
    VyrnNode* FindUpdatedNode(int id);
    void OnObjectMoved();

    vexo_String mModelFolder;
    vexo_String mModelFile;
    vexo_String mModelPath;
    vexo_String mThemesFileName;
    vexo_String mThemesFile;
    bool mUseDynamicCamera = false;
    int mMainCameraId = -1;
    float mNearPlane = 0.05f;
    float mFarPlane = 500.0f;
    bool mBackgroundEnabled = true;
    bool mHoldImages = false;
    bool mIdleRenderingOptimized = true;

    VyrnGraphics3D* mGraphics = nullptr;
    VyrnModelInfo* mModelInfo = nullptr;
    /// What is neither in the model record nor a held image: the world, background and camera made
    /// here, or everything in an "m3g" file.
    VyrnObjectList mOwnedObjects;
    VyrnWorld* mWorld = nullptr;
    /// The camera's settings as the model gave them.
    float mCameraAspect = 0.0f;
    float mCameraFOVY = 0.0f;
    vexo_OldHash<vexo_String, VyrnImage2D*> mHeldImages;

    dorv_AnimationPlayer* mPlayer = nullptr;
    dorv_MeshTable mMeshes;
    dorv_GeometryTable mExtraGeometry;
    dorv_GeometryTable mMeshWrappers;
    /// Borrows the objects of both tables above.
    dorv_GeometryTable mGeometry;
    dorv_TransformStateTable mTransformStates;
    dorv_RenderCallbackList mRenderCallbacks;

    dorv_Theme mTheme;
    dorv_Branch mBranch;
    int mFramesToRender = kFramesAfterChange;
    bool mTransformsStale = false;
    TextureHit mLastHit;
    /// Kept as a string, so that reporting a frame's time allocates nothing.
    const vexo_String mRenderTraceName = "void dorv_SceneModel::RenderScene(bool)";
};
