#pragma once

#include "Core/VyrnSingleton.h"
#include "Math/VyrnTransform.h"
#include "Render/VyrnGraphicsProperty.h"
#include "Render/VyrnRenderingOrder.h"

class VyrnAppearance;
class VyrnBackground;
class VyrnCamera;
class VyrnFailuresApart;
class VyrnImage2D;
class VyrnIndexBuffer;
class VyrnShader;
class VyrnShaderProgram;
class VyrnVertexBuffer;
class VyrnVisitor;
class VyrnWorld;

/// The rendering context: the settings of the frame, the rendering order, the visitor that draws,
/// and the registries from which a lost GL context is rebuilt.
class VyrnGraphics3D : public VyrnSingleton<VyrnGraphics3D> {
public:
    enum TargetKind : int32_t { kNoTarget, kWindowTarget, kImageTarget, kFrameBufferTarget };
    enum Hint : int32_t { kHintAntialias = 2, kHintDither = 4, kHintTrueColor = 8 };

    VyrnGraphics3D() = default;

    void Init() override;
    void Destroy() override;

    void setProperty(VyrnGraphicsProperty index, intptr_t value) { mProperties[index] = value; }
    /// Properties that hold pointers have accessors of their own.
    int32_t getProperty(VyrnGraphicsProperty index) const {
        return static_cast<int32_t>(mProperties[index]);
    }
    intptr_t* getProperties() { return mProperties; }

    /// The number of the latest frame; -1 before the first.
    int32_t getFrameNumber() const { return getProperty(kPropFrameNumber); }
    VyrnVisitor* getVisitor() const { return getPointer<VyrnVisitor>(kPropVisitor); }
    /// The camera of the latest frame, or null, and its world transform.
    VyrnCamera* getCamera() const { return getPointer<VyrnCamera>(kPropCamera); }
    VyrnTransform* getCameraTransform() const {
        return getPointer<VyrnTransform>(kPropCameraTransform);
    }
    VyrnRenderingOrder& getRenderingOrder() { return mOrder; }
    TargetKind getTargetKind() const { return mTargetKind; }
    /// Whether any rendering has ever ended without an error.
    bool isRenderCompleted() const { return mRenderCompleted; }

    /// Deletes the context's own visitor. The new one stays the caller's.
    void setVisitor(VyrnVisitor* visitor);
    eGfxImpl getGfxImpl() const;
    void reload(eGfxImpl kind);

    void setSortOpaqueHuristic(SORT_OPAQUE_HURISTICS heuristic) { mOpaqueSort = heuristic; }
    SORT_OPAQUE_HURISTICS getSortOpaqueHuristic() const { return mOpaqueSort; }
    void enableFarCulling() { setProperty(kPropFarCulling, true); }
    void disableFarCulling() { setProperty(kPropFarCulling, false); }
    void enableNearCulling() { setProperty(kPropNearCulling, true); }
    void disableNearCulling() { setProperty(kPropNearCulling, false); }
    void enableCheckCulling() { setProperty(kPropSkipFrustumTest, false); }
    void disableCheckCulling() { setProperty(kPropSkipFrustumTest, true); }

    /// There is one force, gravity, and it cannot be changed.
    int32_t getNumForces() const { return 1; }
    void getForceAndR(int32_t index, float force[3], float r[3]) const;
    void setForceAndR(int32_t /*index*/, const float* /*force*/, const float* /*r*/) {}

    void bindTarget(void* surface, bool depthEnabled, int32_t hints);
    /// An image marked as a render target is drawn into through a frame buffer object, and leaves
    /// the depth switch and the hints as they were.
    void bindTarget(VyrnImage2D* image, bool depthEnabled, int32_t hints);
    void releaseTarget();
    bool setDepthAndHints(bool depthEnabled, int32_t hints);
    void setDepthRange(float near, float far);

    /// From the top left corner. It reaches GL only while a window or a plain image is bound.
    void setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height);
    /// Also makes the GL viewport the whole device.
    void setDeviceDimensions(int32_t width, int32_t height);
    /// Fits the viewport to the target's origin and limits.
    void updateDeviceViewport();

    /// A singular transform records kErrSingularCamera and changes nothing.
    void setCamera(VyrnCamera* camera, const VyrnTransform* transform);
    /// For a camera that is being destroyed.
    void forgetCamera(const VyrnCamera* camera);

    /// Counts a frame and draws it, unless the world lacks a camera with a valid projection.
    /// Failures are left in the error register.
    void render(VyrnWorld* world);
    /// These two use the current camera and lights, and clear nothing.
    void render(VyrnNode* node, const VyrnTransform* transform);
    void render(VyrnVertexBuffer* vertices, VyrnIndexBuffer* indices, VyrnAppearance* appearance,
                const VyrnTransform* transform, int32_t scope);
    void render(VyrnBackground* background);
    /// Null stands for the default background.
    void clear(VyrnBackground* background);

    /// The registries do not own their objects, which add and remove themselves.
    void addImage(VyrnImage2D* image);
    void removeImage(VyrnImage2D* image);
    void addShader(VyrnShader* shader);
    /// Every registered program that borrows the shader forgets it too.
    void removeShader(VyrnShader* shader);
    void addShaderProgram(VyrnShaderProgram* program);
    void removeShaderProgram(VyrnShaderProgram* program);
    const VyrnStl_Vector<VyrnImage2D*>& getImages() const { return mImages; }

    /// Changes whenever the GL objects are made anew in a new context. GL names from an earlier
    /// generation belong to a context that is gone, and must not be deleted: the new one may have
    /// given them to others.
    uint32_t getContextGeneration() const { return mContextGeneration; }

    void refreshShaders();
    void refreshTextures();
    /// Rebuilds every registered object, in a new GL context or in the one still current.
    void refreshContext();
    /// Sets the renderer up, then builds whatever was registered before.
    void refreshRenderImplementation();

    /// For the rendering order, after a node whose drawing recorded an engine error: keeps the code
    /// for the frame's caller and clears the register, so that one bad mesh costs only itself.
    /// False outside a frame, where the code stays and stops the drawing.
    bool setFailureAside();

private:
    /// Keeps the failures of one frame apart for as long as it lives: a code that was pending
    /// before the frame does not stop it, and the caller finds the frame's first failure after it,
    /// or else the code from before.
    class FrameFailures;

    template <typename T>
    T* getPointer(VyrnGraphicsProperty index) const {
        return reinterpret_cast<T*>(mProperties[index]);
    }
    void setPointer(VyrnGraphicsProperty index, const void* pointer) {
        mProperties[index] = reinterpret_cast<intptr_t>(pointer);
    }

    void setFloat(VyrnGraphicsProperty index, float value);
    void deleteOwnVisitor();
    /// A refresh may come in the context that is still current, as a host that sets up its view
    /// again does. Its objects are then deleted as they are made anew; in a new context their
    /// names belong to others, and a new generation begins.
    void beginRefresh();
    /// Whether the current context still holds every program linked in this generation. With
    /// none linked it cannot tell, and takes the context for a new one.
    bool holdsLinkedPrograms() const;
    void bindFrameBuffer(VyrnImage2D* image);
    void applyDeviceViewport();
    void finishRendering();

    bool mRenderCompleted = false;
    /// Those of the frame being drawn; null between frames.
    VyrnFailuresApart* mFrameFailures = nullptr;
    SORT_OPAQUE_HURISTICS mOpaqueSort = kSortFrontToBack;
    TargetKind mTargetKind = kNoTarget;
    intptr_t mProperties[kPropCount] = {};
    VyrnRenderingOrder mOrder;
    VyrnTransform mIdentity;
    VyrnTransform mCameraTransform;
    VyrnStl_Vector<VyrnImage2D*> mImages;
    VyrnStl_Vector<VyrnShader*> mShaders;
    VyrnStl_Vector<VyrnShaderProgram*> mPrograms;
    uint32_t mContextGeneration = 0;
};
