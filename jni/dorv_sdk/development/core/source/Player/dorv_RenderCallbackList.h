#pragma once

#include "Player/DORV.h"
#include "vexo_OldList.h"

/// At most one render callback for each object and kind, which is all that an engine object holds.
/// A host that registers its callback at every load thus does not make the list grow.
class dorv_RenderCallbackList {
public:
    /// The list's own copy, which stays where it is until Clear. Null when memory runs out.
    DORV_RenderCallback* Store(const DORV_RenderCallback& callback);
    void Clear() { mCallbacks.clear(); }

    auto begin() const { return mCallbacks.begin(); }
    auto end() const { return mCallbacks.end(); }

private:
    vexo_OldList<DORV_RenderCallback> mCallbacks;
};
