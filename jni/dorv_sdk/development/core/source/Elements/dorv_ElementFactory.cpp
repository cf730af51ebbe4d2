#include "Elements/dorv_ElementFactory.h"

#include "Elements/dorv_Element2D.h"
#include "Elements/dorv_Element3D.h"
#include "Elements/dorv_ElementArea.h"

dorv_IElement* dorv_ElementFactory::CreateElement(const vexo_String& type) const {
    static constexpr Type kTypes[] = {
        TypeOf<dorv_Element2D>(),
        TypeOf<dorv_Element3D>(),
        TypeOf<dorv_ElementArea>(),
    };
    return CreateByName(kTypes, type);
}
