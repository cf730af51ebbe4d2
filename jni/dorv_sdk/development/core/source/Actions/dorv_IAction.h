#pragma once

#include "Player/dorv_ISerializable.h"

/// A unit of behaviour that a scene file attaches to a gesture, a life-cycle event or a face. Its
/// holder owns it and gives it back to dorv_ActionFactory.
class dorv_IAction : public dorv_ISerializable {
public:
    /// A default object of the same class, which the caller owns.
    virtual dorv_IAction* CreateEmptyObject() const = 0;
    /// An object with the same settings, which the caller owns. It is not running, and needs Init.
    virtual dorv_IAction* Clone() const = 0;

    /// Binds the action to the active scene, whose repository branch must be current, and looks up
    /// what it works on. It is called again whenever that scene is initialised anew.
    virtual void Init() = 0;

    /// An action that takes no time does all its work here.
    virtual dorv_Result Start() = 0;
    /// Cuts a run short. A clip action may still report its end a tick later.
    virtual void Abort() = 0;
    /// Brings a run to its end, which may take further ticks.
    virtual void Finish() = 0;
    virtual bool IsFinished() const = 0;

    /// Whether the action could start now. Elements and triggers start it only if so.
    virtual bool DryRun() const = 0;

    /// Called before the scene lets go of its model. Ends a run at once and forgets what Init
    /// found.
    virtual void ReleaseResources() = 0;
};
