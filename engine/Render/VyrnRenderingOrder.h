#pragma once

#include "Core/VyrnStl_List.h"
#include "Core/VyrnStl_Vector.h"
#include "Render/VyrnRenderTypes.h"

class VyrnLight;
class VyrnNode;
class VyrnScope;
class VyrnTransform;

/// Decides what the 3D pass draws and when: layer by layer in ascending order, and within a layer
/// scope by scope. It also keeps the lights of the frame. All its lists live in the engine's own
/// memory unit; nodes and their transforms are borrowed.
class VyrnRenderingOrder {
public:
    /// The scopes of one layer, which it owns: the default scope first, then the others in the
    /// order of their making.
    class VyrnLayer : public VyrnAllocated {
    public:
        using ScopeList = VyrnStl_SortedList<VyrnScope*>;

        explicit VyrnLayer(int32_t number = 0) : mNumber(number) {}
        virtual ~VyrnLayer();

        int32_t getNumber() const { return mNumber; }
        const ScopeList& getScopes() const { return mScopes; }
        bool operator<(const VyrnLayer& other) const { return mNumber < other.mNumber; }

        /// Makes the scope when it is missing; null when memory runs out.
        VyrnScope* getScope(int32_t mask);
        void addNode(VyrnNode* node, const VyrnTransform* transform);
        void updateNode(VyrnNode* node, const VyrnTransform* transform);
        void removeNode(VyrnNode* node);
        void clear();
        /// Leaves the scopes to whoever else holds them.
        void clearNoDelete();

    private:
        VyrnScope* findScope(int32_t mask) const;

        int32_t mNumber;
        ScopeList mScopes;
    };

    VyrnRenderingOrder() = default;
    virtual ~VyrnRenderingOrder();

    /// Files a node once in each layer that its appearances use; false when there is none.
    bool addRenderObject(VyrnNode* node, const VyrnTransform* transform);
    void updateRenderObject(VyrnNode* node, const VyrnTransform* transform);
    void removeRenderObject(VyrnNode* node);
    void addNodeToLayer(VyrnNode* node, const VyrnTransform* transform, int32_t layer);

    /// Forgets every node, so that the next frame files them anew. Called from a draw callback, it
    /// ends the pass.
    void resetRenderList();
    /// How often that has happened; a change tells a pass that its lists are gone.
    uint32_t getResetCount() const { return mResetCount; }
    void destroy();
    void cameraChanged() { mChanged = true; }
    bool isChanged() const { return mChanged; }
    VyrnScope* getDefaultScope();

    /// Draws the scopes that share a bit with the camera's. A pending error stops each layer.
    void render(int32_t cameraScope);
    void renderLayer(VyrnLayer& layer, int32_t cameraScope);
    void renderLights(int32_t scope);

    /// The light table keeps copies of the transforms; null stands for the identity.
    void resetGraphicsLights();
    void addGraphicsLight(VyrnLight* light, const VyrnTransform* transform);
    void setGraphicsLight(uint32_t index, VyrnLight* light, const VyrnTransform* transform);
    /// Adds the light unless it is in the table.
    void setLightTransform(VyrnLight* light, const VyrnTransform* transform);
    void removeGraphicsLight(VyrnLight* light);
    uint32_t getGraphicsLightCount() const { return mLights.size(); }
    /// Both give null beyond the table.
    VyrnLight* getGraphicsLight(uint32_t index, VyrnTransform* transform) const;
    VyrnTransform* getGraphicsLightTransform(uint32_t index) const;

private:
    using LayerList = VyrnStl_Vector<VyrnLayer*>;

    bool addMesh(VyrnNode* node, const VyrnTransform* transform);
    VyrnLayer* getLayer(int32_t number);
    template <typename Function>
    void forEachLayer(Function function);
    void updateNodeInAllLayers(VyrnNode* node, const VyrnTransform* transform);
    void removeNodeFromAllLayers(VyrnNode* node);

    VyrnStl_Vector<VyrnLight*> mLights;
    /// Owned, and kept from frame to frame: there may be more of them than lights.
    VyrnStl_Vector<VyrnTransform*> mLightTransforms;
    static constexpr uint32_t kLightSlots = 8;
    uint32_t mLightsToSwitchOff = kLightSlots;
    bool mAllLightsOff = false;
    bool mChanged = false;
    /// While a pass walks the lists a reset only ends it; the lists go afterwards.
    bool mRendering = false;
    bool mResetPending = false;
    uint32_t mResetCount = 0;
    VyrnLayer mDefaultLayer;
    LayerList mNegativeLayers;
    LayerList mPositiveLayers;
};

/// Comparisons for sorting layers; both are true when either layer is null.
bool VyrnLayer_compareSmall(VyrnRenderingOrder::VyrnLayer* const* a,
                            VyrnRenderingOrder::VyrnLayer* const* b);
bool VyrnLayer_compareBig(VyrnRenderingOrder::VyrnLayer* const* a,
                          VyrnRenderingOrder::VyrnLayer* const* b);
