/*
 * Writes the fields common to all records, and the M3G forms of references and colours.
 */
#include "ModelWriter/ObjectRecord.h"

void ObjectRecord::write(ByteWriter& out, StreamVersion) const {
    out.u32(userId);
}

void ObjectRecord::writeM3G(ByteWriter& out) const {
    out.u32(userId);
    writeM3GIndices(out, animationTracks);
    out.count(userParameters);
    // The map yields the parameters in ascending order of id, whatever the order of insertion.
    for (const auto& [id, value] : userParameters) {
        out.u32(id).count(value).raw(value);
    }
}

void writeM3GIndices(ByteWriter& out, const std::vector<RecordIndex>& indices) {
    out.count(indices);
    for (const RecordIndex index : indices) {
        out.u32(m3gIndex(index));
    }
}

// Drops the alpha byte: 0xFF336699 becomes 33 66 99, to which `writeM3GRgba` adds FF.
void writeM3GRgb(ByteWriter& out, uint32_t color) {
    out.u8(color >> 16).u8(color >> 8).u8(color);
}

void writeM3GRgba(ByteWriter& out, uint32_t color) {
    writeM3GRgb(out, color);
    out.u8(color >> 24);
}
