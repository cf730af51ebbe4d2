#pragma once

#include "Elements/dorv_IElement.h"
#include "Player/dorv_Factory.h"

class dorv_ElementFactory : public dorv_Factory<dorv_ElementFactory, dorv_IElement> {
public:
    /// A default element that the caller owns. Null, with no error text, for an unknown type.
    dorv_IElement* CreateElement(const vexo_String& type) const;
    void DisposeElement(dorv_IElement* element) const { Dispose(element); }
};
