#include "Elements/dorv_BaseElement.h"

#include <algorithm>

#include "Conditions/dorv_ConditionFactory.h"
#include "Player/dorv_Errors.h"
#include "vexo_XmlChildren.h"

dorv_BaseElement::~dorv_BaseElement() {
    for (dorv_ICondition* condition : mConditions) {
        dorv_ConditionFactory::Dispose(condition);
    }
}

void dorv_BaseElement::Init() {
    if (mAction) {
        mAction->Init();
    }
    for (dorv_ICondition* condition : mConditions) {
        condition->Init();
    }
}

void dorv_BaseElement::ReleaseResources() {
    if (mAction) {
        mAction->ReleaseResources();
    }
}

bool dorv_BaseElement::IsConditionsValid() const {
    return std::all_of(mConditions.begin(), mConditions.end(),
                       [](const dorv_ICondition* each) { return each->IsConditionValid(); });
}

dorv_Result dorv_BaseElement::DeserializeConditions(const vexo_IxNode* element) {
    for (vexo_IxNode* node : vexo_XmlChildren(element, "condition")) {
        dorv_Owned<dorv_ConditionFactory> condition(
            dorv_ConditionFactory::Instance()->CreateCondition(node->GetAttribute("type")));
        if (!condition) {
            return dorv_FailAttributeNotValid("type", "element");
        }
        const dorv_Result result = condition->Deserialize(node);
        if (dorv_Failed(result)) {
            return result;
        }
        if (!mConditions.push_back(condition.Get())) {
            return dorv_CREATION_ERROR;
        }
        condition.Detach();
    }
    return dorv_OK;
}

dorv_Result dorv_BaseElement::DeserializeAction(const vexo_IxNode* element) {
    const vexo_XmlCursor node(element);
    if (node->ToFirstChild("action") != vexo_OK) {
        return FailNoAction();
    }
    const vexo_String type = node->GetAttribute("type");
    mAction.Reset(dorv_ActionFactory::Instance()->CreateAction(type));
    if (!mAction) {
        return dorv_FailBadValue(type.c_str(), "type", "action", "Action");
    }
    return mAction->Deserialize(node.Get());
}

dorv_Result dorv_BaseElement::FailNoAction() {
    return dorv_FailNodeNotFound("action", "element");
}

dorv_Result dorv_BaseElement::StartAction() {
    return mAction ? mAction->Start() : dorv_FailElementHasNoReaction(Describe().c_str());
}
