#pragma once

#include "Player/dorv_ObserverList.h"
#include "Player/dorv_Singleton.h"

class dorv_GLContextNAObserver;

/// Passes the loss of the GL context on to every observer, which it borrows.
class dorv_GLContextNADispatcher : public dorv_Singleton<dorv_GLContextNADispatcher> {
public:
    void Register(dorv_GLContextNAObserver* observer);
    void Unregister(dorv_GLContextNAObserver* observer) { mObservers.Mark(observer); }
    void EraseDeleted() { mObservers.EraseMarked(); }
    void UnregisterAll() { mObservers.Clear(); }

    void SetGLContextAvailability(bool available);

private:
    dorv_ObserverList<dorv_GLContextNAObserver> mObservers;
};
