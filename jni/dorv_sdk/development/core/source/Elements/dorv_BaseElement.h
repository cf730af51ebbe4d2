#pragma once

#include "Actions/dorv_ActionFactory.h"
#include "Elements/dorv_IElement.h"
#include "vexo_OldVector.h"

class dorv_ICondition;

/// Owns an element's conditions and its one action.
class dorv_BaseElement : public dorv_IElement {
public:
    dorv_BaseElement() = default;
    ~dorv_BaseElement() override;
    dorv_BaseElement(const dorv_BaseElement&) = delete;
    dorv_BaseElement& operator=(const dorv_BaseElement&) = delete;

    void Init() override;
    void ReleaseResources() override;
    virtual bool IsConditionsValid() const;

protected:
    /// Scope-trace categories.
    static constexpr vexo_uint32 kTraceArea = 0x3000;
    static constexpr vexo_uint32 kTrace3D = 0x5000;
    static constexpr vexo_uint32 kTrace2D = 0x9000;

    /// Stops at the first faulty condition, and keeps those before it.
    dorv_Result DeserializeConditions(const vexo_IxNode* element);
    /// Reads the element's first "action" child.
    dorv_Result DeserializeAction(const vexo_IxNode* element);
    static dorv_Result FailNoAction();

    bool HasAction() const { return static_cast<bool>(mAction); }
    /// Whether the conditions hold and the action can start. True without an action.
    bool IsReady() const { return !mAction || (IsConditionsValid() && mAction->DryRun()); }
    dorv_Result StartAction();
    /// Names the element in the error of a reaction without an action.
    virtual vexo_String Describe() const = 0;

private:
    vexo_OldVector<dorv_ICondition*> mConditions;
    dorv_OwnedAction mAction;
};
