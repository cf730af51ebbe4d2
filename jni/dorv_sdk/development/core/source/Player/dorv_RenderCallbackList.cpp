#include "Player/dorv_RenderCallbackList.h"

DORV_RenderCallback* dorv_RenderCallbackList::Store(const DORV_RenderCallback& callback) {
    for (DORV_RenderCallback& stored : mCallbacks) {
        if (stored.objectId == callback.objectId && stored.kind == callback.kind) {
            stored = callback;
            return &stored;
        }
    }
    return mCallbacks.push_back(callback) ? &mCallbacks.back() : nullptr;
}
