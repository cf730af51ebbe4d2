/*
 * Turns the type name of an action into a new object of the matching class. CreateAction keeps one
 * table with an entry for each class it can make, and leaves the search to CreateByName. A new
 * action class needs both its include and an entry here before it can be created by name.
 */
#include "Actions/dorv_ActionFactory.h"

#include "Actions/dorv_ActivateStreamingAction.h"
#include "Actions/dorv_BlendAnimationAction.h"
#include "Actions/dorv_EventAction.h"
#include "Actions/dorv_ForwardAnimationAction.h"
#include "Actions/dorv_LoadSceneAction.h"
#include "Actions/dorv_LoopAnimationAction.h"
#include "Actions/dorv_ParallelActionContainer.h"
#include "Actions/dorv_PauseAction.h"
#include "Actions/dorv_PlayAnimationAction.h"
#include "Actions/dorv_PlaySoundAction.h"
#include "Actions/dorv_RefreshContentAction.h"
#include "Actions/dorv_RelativeAnimationAction.h"
#include "Actions/dorv_RotationAction.h"
#include "Actions/dorv_SendContentAction.h"
#include "Actions/dorv_SendDpIndicesAction.h"
#include "Actions/dorv_SequentialActionContainer.h"
#include "Actions/dorv_SetAnimationAction.h"
#include "Actions/dorv_TouchEffectsAction.h"
#include "Actions/dorv_UnloadSceneAction.h"
#include "Actions/dorv_WaterEffectAction.h"

dorv_IAction* dorv_ActionFactory::CreateAction(const vexo_String& type) const {
    // Being constexpr, the table is ready before the first call and shared by all calls. TypeOf
    // must therefore give a constant expression for each class listed.
    static constexpr Type kTypes[] = {
        TypeOf<dorv_SequentialActionContainer>(),
        TypeOf<dorv_ParallelActionContainer>(),
        TypeOf<dorv_PlayAnimationAction>(),
        TypeOf<dorv_RelativeAnimationAction>(),
        TypeOf<dorv_LoadSceneAction>(),
        TypeOf<dorv_UnloadSceneAction>(),
        TypeOf<dorv_PlaySoundAction>(),
        TypeOf<dorv_EventAction>(),
        TypeOf<dorv_ForwardAnimationAction>(),
        TypeOf<dorv_SetAnimationAction>(),
        TypeOf<dorv_RefreshContentAction>(),
        TypeOf<dorv_SendContentAction>(),
        TypeOf<dorv_PauseAction>(),
        TypeOf<dorv_SendDpIndicesAction>(),
        TypeOf<dorv_BlendAnimationAction>(),
        TypeOf<dorv_LoopAnimationAction>(),
        TypeOf<dorv_WaterEffectAction>(),
        TypeOf<dorv_TouchEffectsAction>(),
        TypeOf<dorv_ActivateStreamingAction>(),
        TypeOf<dorv_RotationAction>(),
    };
    // A name without an entry gives null, which dorv_ActionContainer::DeserializeChildren tests
    // for before it reads the child.
    return CreateByName(kTypes, type);
}
