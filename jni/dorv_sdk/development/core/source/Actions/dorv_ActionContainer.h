#pragma once

#include "Actions/dorv_TickedAction.h"
#include "vexo_OldVector.h"

/// An action made of others, which it owns. They are ticked by the scene: it only watches them.
class dorv_ActionContainer : public dorv_TickedAction {
public:
    dorv_ActionContainer() = default;
    dorv_ActionContainer(const dorv_ActionContainer& other);
    dorv_ActionContainer& operator=(const dorv_ActionContainer& other);
    ~dorv_ActionContainer() override { DisposeActions(); }

    /// Takes ownership. Null is ignored.
    void AddAction(dorv_IAction* action);
    /// Also ends a run, without telling the children.
    void DisposeActions();

    void Init() override;
    /// True when every child could start.
    bool DryRun() const override;
    void ReleaseResources() override;

protected:
    using Actions = vexo_OldVector<dorv_IAction*>;

    /// Children that cannot be read are left out; fails when none is left.
    dorv_Result DeserializeChildren(const vexo_IxNode* node, const char* typeName);
    const Actions& GetChildren() const { return mChildren; }
    void SetFinished() { UnregisterForTick(); }

private:
    void AddClonesOf(const Actions& actions);

    Actions mChildren;
};
