#pragma once

#include "Player/dorv_ObserverList.h"
#include "vexo_Types.h"

class dorv_TickObserver;

/// Calls one scene's tick observers, which it borrows. They may register and unregister themselves
/// and each other during a pass.
class dorv_TickDispatcher {
public:
    dorv_TickDispatcher() = default;
    ~dorv_TickDispatcher() { UnregisterAll(); }
    dorv_TickDispatcher(const dorv_TickDispatcher&) = delete;
    dorv_TickDispatcher& operator=(const dorv_TickDispatcher&) = delete;

    /// An observer added during a pass is first called in the next one.
    void Register(dorv_TickObserver* observer) { mObservers.Add(observer); }
    /// Takes effect at once for the observer's latest entry, which stays, marked, until the end of
    /// the pass. Its other entries are still called, so an observer that leaves and comes back
    /// between two passes, as a restarted action does, misses no pass.
    void Unregister(dorv_TickObserver* observer) { mObservers.Mark(observer); }
    bool IsDeleted(dorv_TickObserver* observer) const { return mObservers.IsMarked(observer); }
    void EraseDeleted() { mObservers.EraseMarked(); }
    /// Not to be called during a pass.
    void UnregisterAll();

    /// Calls the observers, the most recently registered first. A pass started by an observer
    /// removes nothing: the outermost pass does, once it ends.
    void Tick(vexo_time_t now, vexo_time_t delta);

private:
    dorv_ObserverList<dorv_TickObserver> mObservers;
    int mPassDepth = 0;
};
