#pragma once

#include "Geometry/dorv_IGeometryObject.h"
#include "Player/dorv_Factory.h"

class dorv_GeometryFactory : public dorv_Factory<dorv_GeometryFactory, dorv_IGeometryObject> {
public:
    /// A default object that the caller owns. Null, with no error text, for an unknown type.
    dorv_IGeometryObject* CreateGeometry(const vexo_String& type) const;
    void DisposeGeometry(dorv_IGeometryObject* geometry) const { Dispose(geometry); }
};
