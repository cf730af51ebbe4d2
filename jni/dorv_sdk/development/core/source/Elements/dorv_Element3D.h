#pragma once

#include "Elements/dorv_BaseElement.h"

/// Reacts to a hit on any of a set of geometry objects.
class dorv_Element3D : public dorv_BaseElement {
public:
    static constexpr const char* kType = "3d";

    void AddMeshId(unsigned long id) { mMeshIds.insert(id, true); }
    /// Only if the element would react to that id now.
    void RemoveMeshId(unsigned long id);
    /// Adds the ids of a ';'-separated list; dorv_XML_BAD_VALUE_FORMAT when it holds none.
    dorv_Result DeserializeMeshIdList(const vexo_String& list);
    vexo_String SerializeMeshIdList() const;

    /// A faulty condition ends the list of conditions, but does not fail the element.
    dorv_Result Deserialize(vexo_IxNode* node) override;
    dorv_Result React() override;
    bool HasReaction(unsigned long geometryId) const override {
        return mMeshIds.contains(geometryId) && IsReady();
    }
    bool GetInteractableGeometryIds(
        vexo_OldHash<long, dorv_IGeometryObject*>& table) const override;

protected:
    vexo_String Describe() const override { return kType + SerializeMeshIdList(); }

private:
    vexo_OldHash<unsigned long, bool> mMeshIds;
};
