/*
 * Keeps a list of child actions and loads, copies, initialises and disposes of them as a group. A
 * child enters through AddAction, whether it was read from XML, cloned from another container or
 * handed in by a caller, and DisposeActions gives the whole list back to the factory. Nothing here
 * starts or ticks a child.
 */
#include "Actions/dorv_ActionContainer.h"

#include <algorithm>

#include "Actions/dorv_ActionFactory.h"
#include "Player/dorv_Errors.h"
#include "vexo_XmlChildren.h"

dorv_ActionContainer::dorv_ActionContainer(const dorv_ActionContainer& other)
    : dorv_TickedAction(other) {
    AddClonesOf(other.mChildren);
}

dorv_ActionContainer& dorv_ActionContainer::operator=(const dorv_ActionContainer& other) {
    // Without this test, assigning a container to itself would dispose of the children before they
    // could be cloned.
    if (this != &other) {
        DisposeActions();
        AddClonesOf(other.mChildren);
    }
    return *this;
}

void dorv_ActionContainer::AddAction(dorv_IAction* action) {
    // The action already belongs to the container here, so one that the list cannot take is
    // disposed of rather than leaked.
    if (action && !mChildren.push_back(action)) {
        dorv_ActionFactory::Dispose(action);
    }
}

void dorv_ActionContainer::DisposeActions() {
    SetFinished();
    for (dorv_IAction* child : mChildren) {
        dorv_ActionFactory::Dispose(child);
    }
    mChildren.clear();
}

void dorv_ActionContainer::Init() {
    dorv_TickedAction::Init();
    for (dorv_IAction* child : mChildren) {
        child->Init();
    }
}

bool dorv_ActionContainer::DryRun() const {
    // True for a container without children.
    return std::all_of(mChildren.begin(), mChildren.end(),
                       [](const dorv_IAction* child) { return child->DryRun(); });
}

void dorv_ActionContainer::ReleaseResources() {
    SetFinished();
    for (dorv_IAction* child : mChildren) {
        child->ReleaseResources();
    }
}

dorv_Result dorv_ActionContainer::DeserializeChildren(const vexo_IxNode* node,
                                                      const char* typeName) {
    for (vexo_IxNode* childNode : vexo_XmlChildren(node, "action")) {
        dorv_OwnedAction child(
            dorv_ActionFactory::Instance()->CreateAction(childNode->GetAttribute("type")));
        // Detach comes only after a successful read, when AddAction takes over the ownership.
        if (child && dorv_Succeeded(child->Deserialize(childNode))) {
            AddAction(child.Detach());
        }
    }
    return mChildren.empty() ? dorv_FailBadValue(typeName, "type", "action", "Action") : dorv_OK;
}

void dorv_ActionContainer::AddClonesOf(const Actions& actions) {
    for (const dorv_IAction* action : actions) {
        AddAction(action->Clone());
    }
}
