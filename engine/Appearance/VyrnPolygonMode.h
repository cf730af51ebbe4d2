/*
 * Wraps the packed rasterisation byte in a scene object that can be loaded, duplicated and
 * applied.
 */
#pragma once

#include "Appearance/VyrnPolygonModeProperty.h"
#include "Scene/VyrnObject3D.h"

class VyrnVisitor;

/// How polygons are rasterised. By default smoothly, without their clockwise back faces.
class VyrnPolygonMode : public VyrnObject3D {
public:
    VyrnPolygonMode() { setType(Object3DType::kPolygonMode, "POLYGON_MODE"); }

    // Returns a copy, so changes to it take effect only when handed back to setProperty().
    VyrnPolygonModeProperty getProperty() const { return mProperty; }
    void setProperty(VyrnPolygonModeProperty property) { mProperty = property; }
    // Replaces the culling code alone; winding, shading and the switches stay.
    void setCulling(VyrnPolygonModeProperty::Culling culling) { mProperty.setCulling(culling); }

    virtual void apply(VyrnVisitor* visitor);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override;

private:
    VyrnPolygonModeProperty mProperty;
};
