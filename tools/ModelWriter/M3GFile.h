#pragma once

#include "ModelWriter/AnimationRecords.h"
#include "ModelWriter/AppearanceRecords.h"
#include "ModelWriter/GeometryRecords.h"

/// A file in the M3G format, version 1.0. The header has a section of its own; objects go into the
/// latest section, and the first of them gets index 2.
class M3GFile {
public:
    template <typename Record>
    RecordIndex add(const Record& record) {
        static_assert(Record::kClass <= WorldRecord::kClass, "M3G has no such object type");
        ByteWriter body;
        record.writeM3G(body);
        return addRaw(Record::kClass, body.bytes());
    }

    RecordIndex addRaw(uint32_t objectType, const Bytes& body);

    /// Stands for a PNG image or the root of another M3G file. These come before all objects.
    RecordIndex addExternalReference(const std::string& uri);

    void startSection(Packing packing);
    void setAuthoringField(const std::string& text) { mAuthoringField = text; }

    Bytes bytes() const;
    void save(const std::string& path) const { saveBytes(path, bytes()); }

private:
    struct Section {
        Packing packing = Packing::kPlain;
        ByteWriter objects;
    };

    static Bytes frame(const Section& section);
    Bytes headerSection(uint32_t fileSize) const;

    std::vector<Section> mSections;
    std::string mAuthoringField;
    RecordIndex mNextIndex = 2;
    bool mHasExternalReferences = false;
};
