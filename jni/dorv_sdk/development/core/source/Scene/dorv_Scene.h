#pragma once

#include "Content/dorv_ProgressMatrix.h"
#include "Player/dorv_Branch.h"
#include "Player/dorv_Event_s.h"
#include "Player/dorv_GLContextNAObserver.h"
#include "Player/dorv_HostCallback.h"
#include "Player/dorv_ISerializable.h"
#include "Player/dorv_MathVector3D.h"
#include "Scene/dorv_SceneFoldersData.h"
#include "Scene/dorv_SceneStateManager.h"
#include "Scene/dorv_TickDispatcher.h"
#include "vexo_OldList.h"

#include <array>

class VyrnMemoryUnit;
class dorv_ContinuousAction;
class dorv_IAction;
class dorv_IElement;
class dorv_SceneModel;

/// Everything read from one scene file, and what runs it: the model, the items, the actions of the
/// life-cycle triggers and the elements that react to gestures, all of which it owns.
///
/// Its engine objects live in a memory unit of its own. Every operation that may reach the engine
/// makes that unit current and puts the caller's back, since one scene may load another.
class dorv_Scene : public dorv_ISerializable {
public:
    enum EEvent : vexo_int32 {
        ONLOAD = 0,
        ONUNLOAD = 1,
        ONSUSPEND = 2,
        ONRESUME = 3,
        kUnknownEvent = 4
    };

    dorv_Scene() = default;
    ~dorv_Scene() override;
    dorv_Scene(const dorv_Scene&) = delete;
    dorv_Scene& operator=(const dorv_Scene&) = delete;

    /// Loads the scene file and reads it.
    dorv_Result ReadFile(const vexo_String& path);
    /// `root` stands on the root element of the file at `path`.
    dorv_Result Deserialize(vexo_IxNode* root, const vexo_String& path);
    /// Faulty triggers and elements are left out and do not fail the scene. Reads only once.
    dorv_Result Deserialize(vexo_IxNode* root) override;
    /// Loads the model, without GL work.
    dorv_Result Preload(const vexo_String& content3dPath);
    /// Readies the scene for ticking and runs its ONLOAD trigger. The player's branch must be
    /// current the first time.
    dorv_Result Init(const vexo_String& xmlFullPath, const vexo_String& content3dPath,
                     const vexo_String& soundPath);
    /// Runs the actions, handles at most one gesture, and draws.
    void Tick(bool render);
    void Suspend();
    /// Initialises a released scene again before it runs the trigger.
    void Resume();
    void Unload();
    /// Ends every action and gives up the model; what was read from XML stays, for the next Init.
    void ReleaseResources();
    void Destroy();
    /// Ends every run of the scene's actions, whose ends the host still hears, and then keeps all
    /// that the scene's actions would tell the host from reaching it until the next Init. The
    /// player calls it as it removes the scene, which may be in the middle of its own tick: the
    /// host must not hear of a scene once it has been told that the scene is gone.
    void CutOffFromHost();

    /// The scene file's name without its folder.
    const vexo_String& GetSceneName() const { return mFolders.GetRootXMLShortFileName(); }
    const vexo_String& GetRootXMLFullFileName() const { return mFolders.GetRootXMLFullFileName(); }
    /// True while Init, with the ONLOAD trigger, is running.
    bool IsInitializing() const { return mInitializing; }
    /// Null until the scene is read.
    dorv_SceneModel* GetSceneModel() const { return mModel; }
    /// Null until the scene is preloaded, and possibly after a release.
    VyrnMemoryUnit* GetMemoryUnit() const { return mMemoryUnit; }
    dorv_SceneStateManager* GetStateManager() { return &mStateManager; }
    dorv_TickDispatcher* GetTickDispatcher() { return &mTickDispatcher; }

    /// The uptime in milliseconds, read once for the whole frame.
    vexo_time_t GetCurrentTickTime() const { return mTickTime; }
    /// The event last taken from the queue.
    const dorv_Event& GetCurrentEvent() const { return mCurrentEvent.GetEvent(); }
    /// The geometry object that the current event hit; 0 for none.
    int GetLastPressedMeshId() const { return mLastPressedMeshId; }
    /// Writes the texture coordinates of that hit, where asked, and returns the same id.
    int GetLastPressedPoint(float* u, float* v) const;

    /// A registered action, which is borrowed, holds its scene state.
    void RegisterAction(dorv_ContinuousAction* action);
    void UnregisterAction(dorv_ContinuousAction* action);
    /// The actions are not told.
    void UnregisterAllActions();
    void InterruptActionsOnTick() { mInterruptOnTick = true; }
    void InterruptActions();

    /// Adds row steps to those that await a refresh of the content.
    void PushProgressMatrix(const dorv_ProgressMatrix& matrix);
    /// Takes the steps gathered so far. The result stays valid until the next pop.
    const dorv_ProgressMatrix& PopProgressMatrix();
    bool IsProgressMatrixAvailable() const { return mProgressAvailable; }
    const dorv_ProgressMatrix& GetProgressMatrix() const { return mProgress[mCurrentProgress]; }
    bool IsContentChangeable(const dorv_ProgressMatrix& steps) const;

    /// These go to the scene model, and need a scene that was read.
    bool SetTheme(const vexo_String& name);
    dorv_Result RegisterRenderCallback(const DORV_RenderCallback& callback);
    dorv_Result GetObjectWorldTransform(int id, float* matrix);
    dorv_Result GetObjectMvpMatrix(int id, float* matrix);
    dorv_Result GetObjectCenter3D(int id, dorv_MathVector3D& center);
    dorv_Result GetObjectBoundingBox2D(int id, vexo_Rect* rect);
    dorv_Result SetRotationObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result RotateObject3D(int id, float angle, const dorv_MathVector3D& axis);
    dorv_Result TransformObject3D(int id, const float* matrix);

    /// Takes the action, and disposes of the event's earlier one.
    void SetEventAction(EEvent event, dorv_IAction* action);
    /// Takes the element, unless the gesture is negative.
    void AddElement(int gesture, dorv_IElement* element);
    /// Starts the event's action, when it has one that can run.
    void React(EEvent event);
    static const char* Event2String(EEvent event);
    static EEvent String2Event(const vexo_String& name);

private:
    /// What reacts to one gesture.
    struct ElementsList {
        vexo_OldList<dorv_IElement*> elements;
        /// The objects through which those elements can be hit, borrowed from the model.
        dorv_GeometryTable geometry;
    };

    static constexpr vexo_int32 kBytesPerKB = 1024;

    using TriggerReader = void (dorv_Scene::*)(vexo_IxNode* trigger);

    dorv_Result ReadContents(vexo_IxNode* root);
    dorv_Result ReadMemoryBudgets(const vexo_IxNode* sceneNode);
    void ReadTriggers(vexo_IxNode* root, const char* section, TriggerReader read);
    void ReadEventTrigger(vexo_IxNode* trigger);
    void ReadGestureTrigger(vexo_IxNode* trigger);
    dorv_Result ReadItemsLayout(const vexo_String& file);

    /// Calls the model with the scene's memory unit current.
    template <typename Method, typename... Arguments>
    dorv_Result AskModel(Method method, Arguments&&... arguments);

    bool EnsureMemoryUnit();
    void ReleaseMemoryUnit();
    dorv_Result InitContents();
    void InitActions();
    void InitElements();
    void ReleaseActions();
    /// Takes away what CutOffFromHost put in the branch.
    void ReconnectToHost();
    void FillMeshes2GesturesMap();

    void DefineTickTime();
    void RenewTickTime();
    void TickHandleGesture();
    void PickNearest(const dorv_GeometryTable& geometry);
    bool OfferEvent(const ElementsList& list);

    dorv_SceneModel* mModel = nullptr;
    dorv_ItemContainer* mItems = nullptr;
    dorv_SceneFoldersData mFolders;
    std::array<dorv_IAction*, kUnknownEvent> mEventActions{};
    vexo_OldHash<int, ElementsList> mElements;

    vexo_int32 mMainMemoryKB = 0;
    vexo_int32 mImageMemoryKB = 0;
    VyrnMemoryUnit* mMemoryUnit = nullptr;

    bool mDeserialized = false;
    bool mInitializing = false;
    bool mInitialized = false;
    dorv_Branch mBranch{kScopeScene};
    dorv_GLContextNAObserver mGLContext;
    /// Callbacks without a function, which stand in the scene's branch for the host's own while
    /// the scene is cut off.
    struct {
        dorv_FlowEventCallback flow;
        dorv_UserEventCallback user;
        dorv_CommonEventCallback common;
    } mSilence;

    vexo_time_t mTickTime = 0;
    vexo_time_t mTickDelta = 0;
    bool mTickTimeFixed = false;
    dorv_TickDispatcher mTickDispatcher;
    dorv_SceneStateManager mStateManager;
    dorv_ObserverList<dorv_ContinuousAction> mRunningActions;
    bool mInterruptOnTick = false;

    dorv_Controller* mController = nullptr;
    dorv_Event_s mCurrentEvent;
    int mLastPressedMeshId = 0;
    vexo_Point2d<float> mLastPressedPoint;

    std::array<dorv_ProgressMatrix, 2> mProgress;
    int mCurrentProgress = 0;
    bool mProgressAvailable = false;
};
