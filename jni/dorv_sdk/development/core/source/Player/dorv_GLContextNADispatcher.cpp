#include "Player/dorv_GLContextNADispatcher.h"

#include "Player/dorv_GLContextNAObserver.h"
#include "Player/dorv_Log.h"

void dorv_GLContextNADispatcher::Register(dorv_GLContextNAObserver* observer) {
    // Scenes may come and go for ever without the context being lost once.
    EraseDeleted();
    mObservers.Add(observer);
}

void dorv_GLContextNADispatcher::SetGLContextAvailability(bool available) {
    EraseDeleted();
    if (mObservers.size() == 0) {
        return;
    }
    VEXO_TRACE(kLogGLContext);
    for (vexo_uint32 i = 0; i < mObservers.size(); ++i) {
        mObservers[i]->SetGLContextAvailability(available);
    }
}
