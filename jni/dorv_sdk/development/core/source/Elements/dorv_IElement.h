#pragma once

#include "Player/dorv_ISerializable.h"
#include "vexo_OldHash.h"

class dorv_IGeometryObject;

/// The receiver of a gesture. The scene owns it and gives it back to dorv_ElementFactory.
class dorv_IElement : public dorv_ISerializable {
public:
    /// Starts the element's action.
    virtual dorv_Result React() = 0;

    /// Whether the element reacts now to a hit on that geometry; 0 stands for no hit.
    virtual bool HasReaction(unsigned long geometryId) const = 0;

    /// Enters the ids through which the element can be hit, each with a null value. False when
    /// there are none.
    virtual bool GetInteractableGeometryIds(
        vexo_OldHash<long, dorv_IGeometryObject*>& table) const = 0;

    /// As for an action.
    virtual void Init() = 0;
    virtual void ReleaseResources() = 0;
};
