/*
 * Passes a scene's tick on to its observers and removes unregistered ones afterwards.
 */
#include "Scene/dorv_TickDispatcher.h"

#include "Player/dorv_Log.h"
#include "Scene/dorv_TickObserver.h"

void dorv_TickDispatcher::UnregisterAll() {
    for (vexo_uint32 i = 0; i < mObservers.size(); ++i) {
        if (dorv_TickObserver* observer = mObservers[i]) {
            // Without this, the observer's destructor would later call a dispatcher that may be
            // gone.
            observer->mDispatcher = nullptr;
        }
    }
    mObservers.Clear();
}

void dorv_TickDispatcher::Tick(vexo_time_t now, vexo_time_t delta) {
    if (mObservers.size() == 0) {
        return;
    }
    VEXO_TRACE(kLogTicks);
    ++mPassDepth;
    // Counting down keeps entries appended during the pass out of it.
    for (vexo_uint32 i = mObservers.size(); i-- > 0;) {
        if (dorv_TickObserver* observer = mObservers[i]) {
            observer->Tick(now, delta);
        }
    }
    if (--mPassDepth == 0) {
        EraseDeleted();
    }
}
