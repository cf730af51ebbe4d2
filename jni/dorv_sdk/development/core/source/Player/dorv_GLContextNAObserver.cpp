/*
 * Keeps an observer registered with the dispatcher for as long as it lives. A copy registers
 * itself as well and starts with the source's availability.
 */
#include "Player/dorv_GLContextNAObserver.h"

#include "Player/dorv_GLContextNADispatcher.h"

dorv_GLContextNAObserver::dorv_GLContextNAObserver() {
    dorv_GLContextNADispatcher::Instance()->Register(this);
}

dorv_GLContextNAObserver::dorv_GLContextNAObserver(const dorv_GLContextNAObserver& other)
    : dorv_GLContextNAObserver() {
    mAvailable = other.mAvailable;
}

dorv_GLContextNAObserver::~dorv_GLContextNAObserver() {
    dorv_GLContextNADispatcher::Instance()->Unregister(this);
}
