#pragma once

#include "Actions/dorv_BaseAction.h"

/// An action that does all its work in Start, and so is never running.
class dorv_InstantAction : public dorv_BaseAction {
public:
    void Abort() override {}
    void Finish() override {}
    bool IsFinished() const override { return true; }
    void ReleaseResources() override {}
};
