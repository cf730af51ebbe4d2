#include "Geometry/dorv_GeometryFactory.h"

#include "Geometry/dorv_Billboard.h"
#include "Geometry/dorv_Image2D.h"
#include "Geometry/dorv_MeshWrapper.h"

dorv_IGeometryObject* dorv_GeometryFactory::CreateGeometry(const vexo_String& type) const {
    static constexpr Type kTypes[] = {
        {"image2d", Create<dorv_Image2D>},
        {"billboard", Create<dorv_Billboard>},
        {"mesh_wrapper", Create<dorv_MeshWrapper>},
    };
    return CreateByName(kTypes, type);
}
