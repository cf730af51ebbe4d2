#pragma once

#include "Player/DORV.h"

/// A function of the host with the pointer that it wants back.
template <typename Function>
struct dorv_HostCallback {
    Function function = nullptr;
    void* user = nullptr;

    /// Does nothing while the host has given no function.
    template <typename Subject>
    void Send(Subject subject, void* record) const {
        if (function != nullptr) {
            function(user, subject, record);
        }
    }
};

using dorv_FlowEventCallback = dorv_HostCallback<dorv_FlowEventFunction>;
using dorv_UserEventCallback = dorv_HostCallback<dorv_UserEventFunction>;
using dorv_CommonEventCallback = dorv_HostCallback<dorv_CommonEventFunction>;
