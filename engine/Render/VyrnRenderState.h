#pragma once

#include <array>
#include <optional>

#include "Math/VyrnPlane.h"
#include "Math/VyrnTransform.h"

class VyrnCamera;
class VyrnCompositingMode;
class VyrnMaterial;
class VyrnPolygonMode;
class VyrnVertexArray;

/// Remembers the GL state that the engine has set, so that calls which would change nothing are not
/// made. A setter returns whether it reached GL. State that has a setter here must not be changed
/// behind its back.
class VyrnRenderState {
public:
    /// For the texture capabilities the caller selects the unit first.
    enum CapabilityStates : uint32_t {
        CULL_FACE,
        LIGHTING,
        NORMALIZE,
        DEPTH_TEST,
        NORMAL_ARRAY,
        VERTEX_ARRAY,
        COLOR_ARRAY,
        TEXCOORD_ARRAY,
        TEXCOORD_ARRAY_1,
        TEXTURE_2D,
        TEXTURE_2D_1,
        ALPHA_TEST,
        BLEND,
        POLYGON_OFFSET_FILL,
        COLOR_MATERIAL,
        LIGHT0,
        LIGHT7 = LIGHT0 + 7,
        FOG,
        DITHER,
        kCapabilityCount = DITHER + 3, ///< The last two are flags without a meaning to GL.
    };

    enum Flag : int8_t { kUnknown = -1, kDisabled = 0, kEnabled = 1 };

    enum FrustumPlane : int32_t { kNear, kBottom, kLeft, kTop, kRight, kFar, kPlaneCount };

    VyrnRenderState(const VyrnRenderState&) = delete;
    VyrnRenderState& operator=(const VyrnRenderState&) = delete;
    virtual ~VyrnRenderState() = default;

    virtual void Init() { reset(); }
    /// Forgets everything, so that the next use of each setter reaches GL.
    void reset();

    virtual bool enableState(CapabilityStates capability) = 0;
    virtual bool disableState(CapabilityStates capability) = 0;
    bool setState(CapabilityStates capability, bool enabled) {
        return enabled ? enableState(capability) : disableState(capability);
    }
    Flag getState(CapabilityStates capability) const;
    /// Each capability has a stack of seven flags; false when it is full, or empty.
    bool saveState(CapabilityStates capability);
    bool restoreState(CapabilityStates capability);

    /// Here only notes what differs from the last material.
    virtual bool setMaterial(VyrnMaterial* material, float alphaFactor);
    virtual bool setMatrixMode(int32_t mode) = 0;
    virtual bool setBindTexture(int32_t name) = 0;
    virtual bool setVertexPointer(VyrnVertexArray* array) = 0;
    virtual bool setNormalPointer(VyrnVertexArray* array) = 0;
    virtual bool setColorPointer(VyrnVertexArray* array) = 0;
    /// Both are false for null and for the identity.
    virtual bool multCurrentMatrix(const VyrnTransform* transform) = 0;
    virtual bool loadCurrentMatrix(const VyrnTransform* transform) = 0;
    virtual bool setColorMask(bool color, bool alpha) = 0;
    virtual bool setDepthMask(bool enabled) = 0;
    virtual bool setDepthFunc(int32_t function) = 0;
    virtual bool setClearColor(uint32_t argb) = 0;
    /// A mask of 0 changes nothing; any other enables all four channels.
    virtual bool setColorMask(uint32_t mask) = 0;
    /// The texture setters always reach GL, since their state belongs to the bound texture.
    virtual bool setTextureBlending(int32_t mode, uint32_t argb) = 0;
    virtual bool setTextureFiltering(int32_t minifying, int32_t magnifying, int32_t target,
                                     bool force) = 0;
    virtual bool setTextureWrapping(int32_t s, int32_t t, bool force) = 0;

    /// These two only tell whether the mode has to be applied.
    bool setPolygonMode(const VyrnPolygonMode* mode);
    bool setCompositingMode(VyrnCompositingMode* mode);
    /// For whoever calls glFrontFace or glCullFace directly.
    void forgetPolygonMode() { mCache.polygonMode.reset(); }
    /// For whoever calls glBlendFunc directly.
    void forgetCompositingMode() { mCache.compositingMode = nullptr; }
    /// For whoever calls glDepthFunc directly.
    void forgetDepthFunc() { mCache.depthFunction.reset(); }

    /// Takes the matrices that the camera marks as changed; false when there is none.
    virtual bool setCamera(VyrnCamera* camera, const VyrnTransform* transform) = 0;
    virtual void enableCameraOptimization() {}
    virtual void disableCameraOptimization() {}
    virtual void updateFrustumPlanes() {}
    bool isViewChanged() const { return mView.viewChanged; }
    bool isProjectionChanged() const { return mView.projectionChanged; }
    void clearCameraFlags();

    /// The matrices of the latest camera, row by row.
    const VyrnTransform& getProjection() const { return mView.projection; }
    const VyrnTransform& getView() const { return mView.view; }
    const VyrnTransform& getCameraTransform() const { return mView.cameraTransform; }
    /// The same, column by column.
    const VyrnTransform& getGLProjection() const { return mView.glProjection; }
    const VyrnTransform& getGLView() const { return mView.glView; }
    /// In world space, indexed by FrustumPlane, with the normals pointing inwards.
    const std::array<VyrnPlane, kPlaneCount>& getFrustumPlanes() const { return mView.planes; }

    /// The switch has no effect.
    void enableOptimization() { mCache.optimization = true; }
    void disableOptimization() { mCache.optimization = false; }

    /// Logs the cache, with -1 for what is unknown.
    void printStatus(const char* title) const;

protected:
    static constexpr uint8_t kSaveDepth = 7;

    enum MaterialChange : uint8_t {
        kAmbientChanged = 0x01,
        kDiffuseChanged = 0x02,
        kEmissiveChanged = 0x04,
        kSpecularChanged = 0x08,
        kShininessChanged = 0x10,
        kTrackingChanged = 0x20,
        kAllChanged = 0xFF,
    };

    struct Capability {
        Flag flag = kUnknown;
        uint8_t depth = 0;
        Flag saved[kSaveDepth] = {};
    };

    /// What GL was last told; empty while that is unknown.
    struct Cache {
        std::optional<uint8_t> polygonMode;
        const VyrnCompositingMode* compositingMode = nullptr;
        std::optional<uint32_t> ambient, diffuse, emissive, specular;
        std::optional<bool> tracking;
        std::optional<float> shininess, alphaFactor;
        uint8_t materialChanges = kAllChanged;
        std::optional<int32_t> matrixMode, boundTexture;
        Capability capabilities[kCapabilityCount];
        bool optimization = true;
        std::optional<bool> colorMask, alphaMask, depthMask;
        std::optional<int32_t> depthFunction;
        std::optional<uint32_t> clearColor;
        std::optional<int32_t> wrapS, wrapT, minifyingFilter, magnifyingFilter;
        std::optional<int32_t> environmentMode;
        std::optional<uint32_t> environmentColor;
    };

    struct View {
        const VyrnCamera* camera = nullptr;
        VyrnTransform glProjection, glView, projection, view, cameraTransform;
        bool viewChanged = true;
        bool projectionChanged = true;
        std::array<VyrnPlane, kPlaneCount> planes;
    };

    VyrnRenderState() = default;

    /// Stores the value and tells whether it is new.
    template <typename T>
    static bool update(std::optional<T>& cached, T value) {
        const bool changed = cached != value;
        cached = value;
        return changed;
    }

    Cache& cache() { return mCache; }
    View& view() { return mView; }

private:
    Cache mCache;
    View mView;
};
