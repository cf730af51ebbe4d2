/*
 * Ties the registration with the display state to the observer's lifetime. A copy runs the default
 * constructor, so it registers under its own address.
 */
#include "Player/dorv_DisplayStateObserver.h"

#include "Player/dorv_DisplayState.h"

dorv_DisplayStateObserver::dorv_DisplayStateObserver() {
    dorv_DisplayState::Instance()->RegisterObserver(this);
}

dorv_DisplayStateObserver::dorv_DisplayStateObserver(const dorv_DisplayStateObserver& /*other*/)
    : dorv_DisplayStateObserver() {}

dorv_DisplayStateObserver::~dorv_DisplayStateObserver() {
    dorv_DisplayState::Instance()->UnregisterObserver(this);
}
